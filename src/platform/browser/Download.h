// Saving what the user downloads from the main pane.
#pragma once

class QWebEngineDownloadRequest;

namespace platform {

// Takes a download the engine asks for. One the engine restarted after it
// broke off goes on into the file the user chose for it; a new one from a page
// that raises boxes asks where to save (a Chinese dialog proposing the
// download folder and the server's name made plain) under the page's rule for
// boxes (the page's own once per user action, the user's "save page" whenever
// a box may show); any other is cancelled: the result pane downloads nothing.
// A saved file is written under a hidden passing name beside the chosen one
// and takes the chosen name only once complete; progress shows for anything
// that takes more than a moment, and a failure is told. A file is replaced
// only when it was there as the user chose its name (the dialog asked); one
// that appeared since keeps its place and the download takes the next free
// name. A cancel leaves nothing.
void TakeDownload(QWebEngineDownloadRequest* request);

}  // namespace platform
