// Saving what the user downloads from the main pane.
#pragma once

class QWebEngineDownloadRequest;
class QWidget;

namespace platform {

// Asks where to save the download (a Chinese save dialog that proposes the
// user's download folder and the server's file name), then saves it: the
// file is written under a passing name beside the chosen one and takes the
// chosen name only once complete, progress shows for anything that takes
// more than a moment, and a failure is told. A cancel leaves nothing.
void SaveDownload(QWebEngineDownloadRequest* request, QWidget* owner);

}  // namespace platform
