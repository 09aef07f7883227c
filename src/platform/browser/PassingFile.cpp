#include "platform/browser/PassingFile.h"

#include "platform/browser/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

// Further names tried when the chosen one is taken: "name (1).ext" and on.
constexpr int kNumberedNames = 100;
// ".<name>.XXXXXX.part", and ".download" after it while the engine writes.
constexpr int kPassingNameBytes = 1 + 12 + 9;

// Moves the finished file to its name without replacing anything there; false
// with errno EEXIST when the name is taken.
bool MoveWithoutReplacing(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot rename without replacing: a second link is
    // refused just the same when the name is taken.
    if (::link(source.constData(), target.constData()) != 0) return false;
    ::unlink(source.constData());
    return true;
}

}  // namespace

QString MakePassingFile(const QString& chosenPath) {
    const QFileInfo target(chosenPath);
    QTemporaryFile passing(target.dir().filePath(
        QStringLiteral(".%1.XXXXXX.part")
            .arg(PlainFileName(target.fileName(), kFileNameBytes - kPassingNameBytes))));
    passing.setAutoRemove(false);
    if (!passing.open()) return {};
    return passing.fileName();
}

QString MoveIntoPlace(const QString& passing, const QString& chosen, bool replace) {
    if (replace)
        return ::rename(QFile::encodeName(passing).constData(),
                        QFile::encodeName(chosen).constData()) == 0
                   ? chosen
                   : QString();
    const QFileInfo target(chosen);
    for (int n = 0; n <= kNumberedNames; ++n) {
        const QString path =
            n == 0 ? chosen : target.dir().filePath(NumberedFileName(target.fileName(), n));
        if (MoveWithoutReplacing(passing, path)) return path;
        if (errno != EEXIST) break;
    }
    return {};
}

void RemovePassingFile(const QString& passing) {
    QFile::remove(passing + QStringLiteral(".download"));
    QFile::remove(passing);
}

}  // namespace platform
