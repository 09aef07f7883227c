// How the program draws: its panes in software unless the user chose a Qt
// Quick backend, and nothing of that choice left in the environment that
// the programs it starts inherit.
#include "platform/Rendering.h"

#include <QProcess>
#include <QQuickWindow>
#include <QTest>
#include <QWebEngineView>

#include <cstdio>
#include <cstring>

namespace {

constexpr char kReportArgument[] = "--report-rendering";

// Run as a child: makes the application as the program does and prints what
// it chose and what the environment holds afterwards.
int ReportRendering(int argc, char** argv) {
    const auto app = platform::MakeApplication(argc, argv);
    const bool software = QQuickWindow::sceneGraphBackend() == QLatin1String("software");
    const QByteArray xcb = qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")
                               ? qgetenv("QT_XCB_GL_INTEGRATION")
                               : QByteArray("-");
    std::printf("%s %s\n", software ? "software" : "other", xcb.constData());
    return 0;
}

}  // namespace

class RenderingTest : public QObject {
    Q_OBJECT
private slots:
    void drawingFollowsTheUsersChoice_data() {
        QTest::addColumn<QString>("quickBackend");
        QTest::addColumn<QString>("xcbOpenGl");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("no choice") << "" << "" << "software -";
        QTest::newRow("own X11 OpenGL setting") << "" << "glx" << "software glx";
        QTest::newRow("own Qt Quick backend") << "rhi" << "" << "other -";
    }

    void drawingFollowsTheUsersChoice() {
        QFETCH(QString, quickBackend);
        QFETCH(QString, xcbOpenGl);
        QFETCH(QString, chosen);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QUICK_BACKEND");
        env.remove("QT_XCB_GL_INTEGRATION");
        if (!quickBackend.isEmpty()) env.insert("QT_QUICK_BACKEND", quickBackend);
        if (!xcbOpenGl.isEmpty()) env.insert("QT_XCB_GL_INTEGRATION", xcbOpenGl);
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {kReportArgument});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), chosen);
    }

    void aPaneDrawsItsPage() {
        QWebEngineView view;
        view.resize(200, 100);
        view.setHtml("<body style='margin:0;background:#0000ff'></body>");
        view.show();
        QTRY_COMPARE_WITH_TIMEOUT(view.grab().toImage().pixelColor(100, 50), QColor(Qt::blue), 30000);
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], kReportArgument) == 0) return ReportRendering(argc, argv);
    const auto app = platform::MakeApplication(argc, argv);
    RenderingTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "RenderingTest.moc"
