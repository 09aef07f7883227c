#include "platform/browser/WebEngine.h"

#include "platform/shell/Application.h"

#include <QLoggingCategory>
#include <QWebEngineProfile>

#include <algorithm>
#include <cstdlib>

#include <sys/statvfs.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr char kDisableSandbox[] = "QTWEBENGINE_DISABLE_SANDBOX";
constexpr char kLinuxAccessibility[] = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";
// The engine's report of its set-up, said as it starts: harmless, but a user
// who starts the program from a terminal reads it as an error. A user's own
// QT_LOGGING_RULES still wins over this rule.
constexpr char kQuietWhileEngineStarts[] = "qt.webenginecontext.info=false";

// The room the engine's pages take in /dev/shm as they are drawn, with some
// to spare.
constexpr off_t kSharedMemoryRoom = off_t(4) << 20;

}  // namespace

bool WebEngineCanStart() {
    // Once per run: as the engine makes its shared memory, a file of its
    // own in /dev/shm, and room in it. A full /dev/shm still lets a file be
    // made; an engine started on one shows nothing, or (Qt 6.8) ends the
    // program.
    static const bool can = [] {
        char probe[] = "/dev/shm/.quorvane.XXXXXX";
        const int fd = ::mkstemp(probe);
        if (fd < 0) return false;
        ::unlink(probe);
        const bool room = ::posix_fallocate(fd, 0, kSharedMemoryRoom) == 0;
        ::close(fd);
        return room;
    }();
    return can;
}

bool SharedMemoryLow() {
    struct statvfs shm = {};
    return ::statvfs("/dev/shm", &shm) != 0 || (shm.f_flag & ST_RDONLY) != 0 ||
           shm.f_bavail < fsblkcnt_t(kSharedMemoryRoom) / std::max<unsigned long>(shm.f_frsize, 1);
}

void StartWebEngine() {
    static bool started = false;
    if (started) return;
    started = true;
    // The engine reads the switch once, as it starts, and hands it on to its
    // own processes on their command lines; then it goes again, so that no
    // program started from here (the desktop's browser for a link, one built
    // on the same engine) runs without its sandbox.
    QLoggingCategory::setFilterRules(QString::fromLatin1(kQuietWhileEngineStarts));
    if (SandboxOff()) qputenv(kDisableSandbox, "1");
    // The pages' content goes to a screen reader only with this set as the
    // engine starts (it stays: the engine reads it again as it makes pages).
    // It costs nothing that can be measured at start, and the engine builds
    // the content's tree only once assistive technology asks for it.
    if (!qEnvironmentVariableIsSet(kLinuxAccessibility)) qputenv(kLinuxAccessibility, "1");
    QWebEngineProfile::defaultProfile();
    qunsetenv(kDisableSandbox);
    QLoggingCategory::setFilterRules({});
}

}  // namespace platform
