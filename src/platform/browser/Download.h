// Saving what the user downloads from the main pane.
#pragma once

#include <QString>

class QWebEngineProfile;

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

// Takes every download of the engine's profile, connected once however many
// panes share it. One the engine restarted after it broke off goes on into
// the file the user chose for it; a new one from the main pane's page asks
// where to save (a Chinese dialog proposing the download folder and the
// server's name made plain) under the page's rule for boxes (not while the
// pane is covered or another box is open; the page's own once per user
// action, the user's "save page" whenever no box is open); any other is
// cancelled: the result pane downloads nothing. A saved file is written under
// a hidden passing name beside the chosen one and takes the chosen name only
// once complete; progress shows for anything that takes more than a moment,
// and a failure is told. A file is replaced only when it was there as the
// user chose its name (the dialog asked); one that appeared since keeps its
// place and the download takes the next free name. A cancel leaves nothing.
void WatchDownloads(QWebEngineProfile* profile);

}  // namespace platform
