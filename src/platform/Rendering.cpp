#include "platform/Rendering.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

namespace platform {

namespace {

constexpr char kQuickBackend[] = "QT_QUICK_BACKEND";
constexpr char kXcbOpenGl[] = "QT_XCB_GL_INTEGRATION";

}  // namespace

std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv) {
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

}  // namespace platform
