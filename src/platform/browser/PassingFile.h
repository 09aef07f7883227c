// How a file the program saves (a download, a PDF of the page) reaches the
// name the user chose: it is written under a hidden passing name beside it
// and takes the chosen name in one rename once it is whole, so that a
// failure leaves neither a part of the new file nor less of the old one.
#pragma once

#include <QString>

namespace platform {

// Makes an empty hidden file ".<name>.XXXXXX.part" in the chosen file's
// folder (one file system, so the last move is a rename). Its path, or empty
// when the folder takes no file.
QString MakePassingFile(const QString& chosenPath);

// Moves a whole passing file into place: over the chosen file when the user
// agreed to replace it (the old file stays until the new one is there), else
// to the chosen name or, when a file of that name appeared since, to the
// next free numbered one. The path it went to, or empty (the passing file
// is then still there).
QString MoveIntoPlace(const QString& passing, const QString& chosen, bool replace);

// Removes a passing file and what the page engine writes beside it under
// the same name with ".download" added while it is at work.
void RemovePassingFile(const QString& passing);

}  // namespace platform
