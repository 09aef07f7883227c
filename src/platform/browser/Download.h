// Saving what the user downloads from the main pane.
#pragma once

class QWebEngineDownloadRequest;

namespace platform {

class PageBoxes;

// Takes a download the engine asks for on behalf of a page whose boxes follow
// `boxes`. One the engine restarted after it broke off goes on into the file
// the user chose for it. A new one is cancelled, with no box, when the
// document that asked has gone or is going (`fromShownDocument` false);
// otherwise it asks where to save (a Chinese dialog proposing the download
// folder and the server's name made plain) under the page's rule for boxes
// (the page's own once per user action, the user's "save page" whenever a box
// may show), and is cancelled when no box may show. A saved file is written
// under a hidden passing name beside the chosen one and takes the chosen name
// only once complete; progress shows for anything that takes more than a
// moment, and a failure is told. A file is replaced only when it was there as
// the user chose its name (the dialog asked); one that appeared since keeps
// its place and the download takes the next free name. A cancel leaves
// nothing. Once a download has ended, saved or not, its request goes, with
// the requests of the rounds before it. The request's page() is never read:
// the engine has none for a download whose frame has gone, and Qt 6.4 reads
// through a null pointer then.
void TakeDownload(QWebEngineDownloadRequest* request, PageBoxes& boxes, bool fromShownDocument);

}  // namespace platform
