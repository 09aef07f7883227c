#include "platform/browser/PassingFile.h"

#include "platform/browser/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

SaveStep MakePassingFile(const QString& chosenPath) {
    const QFileInfo target(chosenPath);
    if (QFile::encodeName(target.fileName()).size() > kFileNameBytes) return {{}, ENAMETOOLONG};
    QByteArray path = QFile::encodeName(target.dir().filePath(
        QStringLiteral(".%1.XXXXXX.part")
            .arg(PlainFileName(target.fileName(), kFileNameBytes - kPassingNameBytes))));
    const int fd = ::mkostemps(path.data(), int(std::strlen(".part")), O_CLOEXEC);
    if (fd < 0) return {{}, errno};
    ::close(fd);
    return {QFile::decodeName(path), 0};
}

int WritePassingFile(const QString& passing, const QByteArray& data) {
    const int fd = ::open(QFile::encodeName(passing).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return errno;
    for (qsizetype written = 0; written < data.size();) {
        const ssize_t n =
            ::write(fd, data.constData() + written, std::size_t(data.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return error;
        }
        written += n;
    }
    // Some file systems find that the disk is full only when the data goes
    // to it.
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    return ::close(fd) == 0 || error != 0 ? error : errno;
}

SaveStep MoveIntoPlace(const QString& passing, const QString& chosen, bool replace) {
    if (replace) {
        if (::rename(QFile::encodeName(passing).constData(),
                     QFile::encodeName(chosen).constData()) != 0)
            return {{}, errno};
        return {chosen, 0};
    }
    const QFileInfo target(chosen);
    for (int n = 0; n <= kNumberedNames; ++n) {
        const QString path =
            n == 0 ? chosen : target.dir().filePath(NumberedFileName(target.fileName(), n));
        if (MoveWithoutReplacing(passing, path)) return {path, 0};
        if (errno != EEXIST) break;
    }
    return {{}, errno};
}

QString SaveFailureCause(int errorNumber) {
    switch (errorNumber) {
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("磁盘上没有剩余空间");
        case EROFS:
            return QStringLiteral("该文件夹是只读的，不能写入");
        case EACCES:
        case EPERM:
            return QStringLiteral("没有在该文件夹中保存文件的权限");
        case ENAMETOOLONG:
            return QStringLiteral("文件名太长");
        case ENOENT:
        case ENOTDIR:
            return QStringLiteral("该文件夹不存在");
        case EFBIG:
            return QStringLiteral("文件太大，该磁盘存不下");
        default:
            return QStringLiteral("系统报告：%1")
                .arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
}

void RemovePassingFile(const QString& passing) {
    QFile::remove(passing + QStringLiteral(".download"));
    QFile::remove(passing);
}

}  // namespace platform
