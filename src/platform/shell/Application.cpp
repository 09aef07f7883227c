#include "platform/shell/Application.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSettings>
#include <QWebEngineProfile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr char kQuickBackend[] = "QT_QUICK_BACKEND";
constexpr char kXcbOpenGl[] = "QT_XCB_GL_INTEGRATION";
constexpr char kDisableSandbox[] = "QTWEBENGINE_DISABLE_SANDBOX";
constexpr char kLinuxAccessibility[] = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";

// What Qt and the web engine say of the choices made here, once, at start:
// harmless, but a user who starts the program from a terminal reads them as
// errors. Each is silenced at its source and nothing else is; a user's own
// QT_LOGGING_RULES still wins over the rules here.
//   The web engine's report of its set-up, said as it starts.
constexpr char kQuietWhileEngineStarts[] = "qt.webenginecontext.info=false";
//   Lines in the default category, which no rule can single out: no OpenGL
//   context on X11 (while the application object is made), the sandbox off
//   (as the engine starts), and the engine drawing without OpenGL (when it
//   first draws); and, from Qt 6.8 on, the engine's look for the GPU's
//   vendor as it starts, through Qt's OpenGL and then Vulkan, neither of
//   which the software panes have. These lines go; everything else goes on
//   to the handler there was.
constexpr const char* kHarmlessLines[] = {
    "QXcbIntegration: Cannot create platform OpenGL context, neither GLX nor EGL are enabled",
    "Sandboxing disabled by user.",
    "No suitable graphics backend found",
    "QRhiGles2: Failed to create temporary context",
    "QRhiGles2: Failed to create context",
    "QXcbIntegration: Cannot create platform offscreen surface, neither GLX nor EGL are enabled",
    "This plugin does not support createPlatformVulkanInstance",
    "QVulkanInstance: Failed to initialize Vulkan",
    "Failed to create Vulkan instance: -9",
    "Failed to create platform Vulkan instance",
    "Unable to detect GPU vendor.",
};
QtMessageHandler previousHandler = nullptr;

void DropHarmlessLines(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if ((type == QtWarningMsg || type == QtInfoMsg) && qstrcmp(context.category, "default") == 0) {
        const QString line = message.trimmed();
        for (const char* harmless : kHarmlessLines)
            if (line == QLatin1String(harmless)) return;
    }
    previousHandler(type, context, message);
}

// Qt's file dialog writes its last folder and history to QtProject.conf in
// the user's settings as it closes (and under / without a HOME). Settings
// kept under a path that is no folder and cannot become one are read as
// empty and never written.
constexpr char kNowhere[] = "/dev/null";

// The folder Qt itself would take for a session without XDG_RUNTIME_DIR,
// /tmp/runtime-<user>, made private to the user; it is named only when it
// is a folder of the user's own that no one else can enter. Otherwise Qt
// says why it cannot use it.
void NameRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const uid_t uid = geteuid();
    const passwd* user = ::getpwuid(uid);
    const QByteArray path =
        QFile::encodeName(QDir::tempPath()) + "/runtime-" +
        (user && user->pw_name ? QByteArray(user->pw_name) : QByteArray::number(uid));
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return;
    struct stat made = {};
    if (::lstat(path.constData(), &made) != 0 || !S_ISDIR(made.st_mode) || made.st_uid != uid ||
        (made.st_mode & 077) != 0)
        return;
    qputenv("XDG_RUNTIME_DIR", path);
}

// The room the engine's pages take in /dev/shm as they are drawn, with some
// to spare.
constexpr off_t kSharedMemoryRoom = off_t(4) << 20;

// Whether the web engine starts without its sandbox: Chromium refuses to
// start it for root, and a user may turn it off with the variable.
bool sandboxOff = false;

}  // namespace

std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv) {
    // The sandbox switch is set again only while the engine starts (see
    // StartWebEngine); until then no program started from here sees it.
    sandboxOff = geteuid() == 0 || qEnvironmentVariableIsSet(kDisableSandbox);
    qunsetenv(kDisableSandbox);
    if (!previousHandler) previousHandler = qInstallMessageHandler(DropHarmlessLines);
    NameRuntimeFolder();
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QString::fromLatin1(kNowhere));
    if (qEnvironmentVariableIsSet(kQuickBackend)) {
        // The user's choice; WebEngine shares its OpenGL contexts with Qt's.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return std::make_unique<QApplication>(argc, argv);
    }
    // Software panes; WebEngine sees it and composites without the GPU.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Qt would still open OpenGL for the engine's shared context, and on X11
    // that loads the graphics driver. On Wayland the driver stays: without
    // its EGL integration Qt 6.4 draws no window decorations. The X11 setting
    // leaves the environment once read, so programs started from here do not
    // inherit it; a user's own stays.
    const bool ownXcbChoice = qEnvironmentVariableIsSet(kXcbOpenGl);
    if (!ownXcbChoice) qputenv(kXcbOpenGl, "none");
    auto app = std::make_unique<QApplication>(argc, argv);
    if (!ownXcbChoice) qunsetenv(kXcbOpenGl);
    return app;
}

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
    if (sandboxOff) qputenv(kDisableSandbox, "1");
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
