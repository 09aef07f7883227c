// How a file the program saves (a download, a PDF of the page) reaches the
// name the user chose: it is written under a hidden passing name beside it
// and takes the chosen name in one rename once it is whole, so that a
// failure leaves neither a part of the new file nor less of the old one.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// A step of a save: the path it made or moved to, or, when it failed, an
// empty path and the system's error number.
struct SaveStep {
    QString path;
    int error = 0;
};

// Makes an empty hidden file ".<name>.XXXXXX.part" in the chosen file's
// folder (one file system, so the last move is a rename). A chosen name too
// long for any folder fails here, before anything is written.
SaveStep MakePassingFile(const QString& chosenPath);

// Writes the whole of the data into the passing file, and to the disk: 0,
// or the system's error number.
int WritePassingFile(const QString& passing, const QByteArray& data);

// Moves a whole passing file into place: over the chosen file when the user
// agreed to replace it (the old file stays until the new one is there), else
// to the chosen name or, when a file of that name appeared since, to the
// next free numbered one. On failure the passing file is still there.
SaveStep MoveIntoPlace(const QString& passing, const QString& chosen, bool replace);

// Why a file could not be saved, in the user's words, as the system's error
// number tells it: no room left on the disk, a folder that cannot be
// written, no permission, a name too long, or the system's own text.
QString SaveFailureCause(int errorNumber);

// Removes a passing file and what the page engine writes beside it under
// the same name with ".download" added while it is at work.
void RemovePassingFile(const QString& passing);

}  // namespace platform
