// Saving what the user downloads from the main pane.
#pragma once

class QWebEngineDownloadRequest;

namespace platform {

class PageBoxes;

// Takes a download the engine asks for on behalf of a page whose boxes follow
// `boxes`. A new download whose document has gone or is going
// (`fromShownDocument` false) is cancelled with no box; otherwise it asks
// where to save under the page's box rule, and is cancelled when no box may
// show. One the engine restarted after it broke off goes on into the file
// chosen for it. Its progress shows and a failure is told; a file takes its
// chosen name only once whole, and replaces another only where the user said
// so; a cancel or a failure leaves nothing.
// The request's page() is never read: the engine has none for a download
// whose frame has gone, and Qt 6.4 reads through a null pointer then.
void TakeDownload(QWebEngineDownloadRequest* request, PageBoxes& boxes, bool fromShownDocument);

}  // namespace platform
