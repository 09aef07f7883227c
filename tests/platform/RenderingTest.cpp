// How the program draws: its panes in software unless the user chose a Qt
// Quick backend, and nothing of that choice, nor the web engine's sandbox
// switch, left in the environment that the programs it starts inherit.
#include "platform/Rendering.h"
#include "platform/WebEnginePane.h"

#include <QProcess>
#include <QQuickWindow>
#include <QTest>
#include <QWebEngineView>

#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

constexpr char kReportArgument[] = "--report-rendering";

// Run as a child: makes the application as the program does, shows a page in
// a pane, and prints what it chose for the drawing, what the environment
// holds afterwards, and whether the page was drawn.
int ReportRendering(int argc, char** argv) {
    const auto app = platform::MakeApplication(argc, argv);
    const bool software = QQuickWindow::sceneGraphBackend() == QLatin1String("software");
    const auto variable = [](const char* name) {
        return qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray("-");
    };
    // A Qt Quick backend other than software finds no OpenGL on the
    // offscreen platform the tests run on: no page is drawn then.
    QByteArray drawn = "-";
    if (software) {
        platform::WebEnginePane view(platform::PaneRole::Main, nullptr);
        view.resize(200, 100);
        view.setHtml("<body style='margin:0;background:#0000ff'></body>");
        view.show();
        drawn = QTest::qWaitFor(
                    [&] { return view.grab().toImage().pixelColor(100, 50) == QColor(Qt::blue); }, 30000)
                    ? "drawn"
                    : "blank";
    }
    std::printf("%s %s %s %s\n", software ? "software" : "other",
                variable("QT_XCB_GL_INTEGRATION").constData(),
                variable("QTWEBENGINE_DISABLE_SANDBOX").constData(), drawn.constData());
    return 0;
}

}  // namespace

class RenderingTest : public QObject {
    Q_OBJECT
private slots:
    // Each row in a child that starts as the program would from that
    // environment. The sandbox switch is taken out of the environment once
    // the engine has it, so that nothing the program starts inherits it, and
    // the page is still drawn; as root the program turns the sandbox off by
    // itself.
    void drawingFollowsTheUsersChoice_data() {
        QTest::addColumn<QString>("quickBackend");
        QTest::addColumn<QString>("xcbOpenGl");
        QTest::addColumn<bool>("sandboxSwitch");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("no choice") << "" << "" << true << "software - - drawn";
        QTest::newRow("own X11 OpenGL setting") << "" << "glx" << true << "software glx - drawn";
        QTest::newRow("own Qt Quick backend") << "rhi" << "" << true << "other - - -";
        if (geteuid() == 0) QTest::newRow("root, no switch") << "" << "" << false << "software - - drawn";
    }

    void drawingFollowsTheUsersChoice() {
        QFETCH(QString, quickBackend);
        QFETCH(QString, xcbOpenGl);
        QFETCH(bool, sandboxSwitch);
        QFETCH(QString, chosen);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QUICK_BACKEND");
        env.remove("QT_XCB_GL_INTEGRATION");
        env.remove("QTWEBENGINE_DISABLE_SANDBOX");
        if (!quickBackend.isEmpty()) env.insert("QT_QUICK_BACKEND", quickBackend);
        if (!xcbOpenGl.isEmpty()) env.insert("QT_XCB_GL_INTEGRATION", xcbOpenGl);
        if (sandboxSwitch) env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {kReportArgument});
        QVERIFY(child.waitForFinished(90000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), chosen);
    }

    void aPaneDrawsItsPage() {
        platform::WebEnginePane view(platform::PaneRole::Main, nullptr);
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
