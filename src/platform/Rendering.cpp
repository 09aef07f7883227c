#include "platform/Rendering.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWebEngineProfile>

#include <unistd.h>

namespace platform {

namespace {

constexpr char kQuickBackend[] = "QT_QUICK_BACKEND";
constexpr char kXcbOpenGl[] = "QT_XCB_GL_INTEGRATION";
constexpr char kDisableSandbox[] = "QTWEBENGINE_DISABLE_SANDBOX";

// Whether the web engine starts without its sandbox: Chromium refuses to
// start it for root, and a user may turn it off with the variable.
bool& SandboxOff() {
    static bool off = false;
    return off;
}

}  // namespace

std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv) {
    // The sandbox switch is set again only while the engine starts (see
    // StartWebEngine); until then no program started from here sees it.
    SandboxOff() = geteuid() == 0 || qEnvironmentVariableIsSet(kDisableSandbox);
    qunsetenv(kDisableSandbox);
    if (qEnvironmentVariableIsSet(kQuickBackend)) {
        // The user's choice; WebEngine shares its OpenGL contexts with Qt's.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return std::make_unique<QApplication>(argc, argv);
    }
    // Software panes; WebEngine sees it and composites without the GPU.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // On X11 Qt would still open GLX at start to pick its visuals. The
    // setting is read while the application object is made and taken out
    // again, so that programs started from here (the desktop's browser for a
    // link) do not inherit it.
    const bool ownXcbChoice = qEnvironmentVariableIsSet(kXcbOpenGl);
    if (!ownXcbChoice) qputenv(kXcbOpenGl, "none");
    auto app = std::make_unique<QApplication>(argc, argv);
    if (!ownXcbChoice) qunsetenv(kXcbOpenGl);
    return app;
}

void StartWebEngine() {
    static bool started = false;
    if (started) return;
    started = true;
    // The engine reads the switch once, as it starts, and hands it on to its
    // own processes on their command lines; then it goes again, so that no
    // program started from here (the desktop's browser for a link, one built
    // on the same engine) runs without its sandbox.
    if (SandboxOff()) qputenv(kDisableSandbox, "1");
    QWebEngineProfile::defaultProfile();
    qunsetenv(kDisableSandbox);
}

}  // namespace platform
