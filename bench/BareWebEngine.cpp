// The yardstick for start-up: a bare Qt program with one window holding two
// QWebEngineViews at the main window's size, and nothing else.
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>
#include <QWidget>

#include <unistd.h>

int main(int argc, char** argv) {
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Bare two views");
    window.setFixedSize(699, 542);
    QWebEngineView first(&window);
    first.setGeometry(0, 48, 697, 489);
    QWebEngineView second(&window);
    second.setGeometry(8, 336, 681, 201);
    first.load(QUrl("about:blank"));
    second.load(QUrl("about:blank"));
    window.show();
    return app.exec();
}
