// Saving what the user downloads from the main pane.
#pragma once

#include <QString>

class QWebEngineDownloadRequest;
class QWidget;

namespace platform {

// The longest file name the file systems of a desktop hold, in bytes.
inline constexpr int kFileNameBytes = 255;

// A server's name for a download as one plain file name: no folder parts, no
// leading dots, no control or invisible characters, and at most `maxBytes`
// bytes (UTF-8) with its extension kept; "下载" when nothing is left.
QString PlainFileName(const QString& serverName, int maxBytes = kFileNameBytes);

// The name a download takes when its own is taken, in the browsers' way:
// "rates (1).csv" for n = 1, cut to fit with its extension kept.
QString NumberedFileName(const QString& name, int n);

// Goes on with a download the engine restarted after it broke off, into the
// file the user chose for it; false when it is a new download.
bool ContinueDownload(QWebEngineDownloadRequest* request, QWidget* owner);

// Asks where to save a new download (a Chinese save dialog that proposes the
// user's download folder and the server's name made plain), then saves it:
// the file is written under a hidden passing name beside the chosen one and
// takes the chosen name only once complete, progress shows for anything that
// takes more than a moment, and a failure is told. A file is replaced only
// when it was there as the user chose its name (the dialog asked); one that
// appeared since keeps its place and the download takes the next free name.
// A cancel leaves nothing.
void SaveDownload(QWebEngineDownloadRequest* request, QWidget* owner);

}  // namespace platform
