// The yardsticks for start-up: a bare Qt program with one window holding two
// QWebEngineViews at the main window's places, or (with the argument "one")
// only the first of them, and nothing else.
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>
#include <QWidget>

#include <cstring>
#include <memory>

#include <unistd.h>

int main(int argc, char** argv) {
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const bool one = argc > 1 && std::strcmp(argv[1], "one") == 0;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(one ? "Bare one view" : "Bare two views");
    window.setFixedSize(699, 542);
    QWebEngineView first(&window);
    first.setGeometry(0, 48, 697, 489);
    first.load(QUrl("about:blank"));
    std::unique_ptr<QWebEngineView> second;
    if (!one) {
        second = std::make_unique<QWebEngineView>(&window);
        second->setGeometry(8, 336, 681, 201);
        second->load(QUrl("about:blank"));
    }
    window.show();
    return app.exec();
}
