// The one rule for the name of a file the program proposes from what a page
// gives: a download's name from the server, a PDF's from the page's title.
#pragma once

#include <QDate>
#include <QString>

namespace platform {

// The longest file name the file systems of a desktop hold, in bytes.
inline constexpr int kFileNameBytes = 255;

// A server's name for a download as one plain file name: no folder parts, no
// leading dots, no control or invisible characters, and at most `maxBytes`
// bytes (UTF-8) with its extension kept; "下载" when nothing is left.
QString PlainFileName(const QString& serverName, int maxBytes = kFileNameBytes);

// A page's own name for a file of it: its title, or its host when the title
// is empty or an address, or "网页"; then the date and the extension ("rates
// 2026-01-05.pdf"). Characters some systems refuse in a file name (/\:*?"<>|)
// become "_"; then as PlainFileName.
QString PageFileName(QString title, const QString& host, const QDate& date,
                     const QString& extension);

// The name a download takes when its own is taken, in the browsers' way:
// "rates (1).csv" for n = 1, cut to fit with its extension kept.
QString NumberedFileName(const QString& name, int n);

}  // namespace platform
