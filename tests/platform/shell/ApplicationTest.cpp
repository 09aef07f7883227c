// How the program draws: its panes in software unless the user chose a Qt
// Quick backend, and nothing of that choice, nor the web engine's sandbox
// switch, left in the environment that the programs it starts inherit. On
// the offscreen platform, on X11 (Xvfb) and on Wayland (weston) the main
// window comes up and nothing is said on stderr; no graphics driver is mapped
// but on Wayland, where the window has the decorations Qt draws for it.
#include "Startup.h"
#include "Unit1.h"
#include "platform/browser/Dialogs.h"
#include "platform/browser/MainPane.h"
#include "platform/browser/PaneFactory.h"
#include "platform/browser/WebEnginePane.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/shell/Application.h"
#include "support/Bounds.h"
#include "support/RealPane.h"
#include "support/UnexpectedBoxes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

constexpr char kReportArgument[] = "--report-rendering";
constexpr char kStartArgument[] = "--report-start";
constexpr char kDialogArgument[] = "--close-a-save-dialog";
constexpr char kRealWarning[] = "a warning of the program's own";

// Run as a child: starts as the program does, with the main window and its
// real panes, waits until the main pane has shown its page, and prints the
// platform, whether a graphics driver is mapped and whether the window has a
// frame. Then says one warning of its own, which must still reach stderr.
int ReportStart(int argc, char** argv) {
    const auto app = platform::MakeApplication(argc, argv);
    forex::Settings settings = forex::BuiltInSettings();
    settings.MakerWebHost = "127.0.0.1:9";  // nothing listens: the pane shows its own page
    Startup windows(settings, platform::ProgramPanes(),
                    std::make_unique<platform::CurlHttpClient>());
    Tformmain& w = *windows.MainWindow();
    w.ShowCentred();
    const bool up = QTest::qWaitForWindowExposed(&w, Bound(30000));
    const bool shown =
        up && QTest::qWaitFor(
                  [&] {
                      auto* pane = RealPane<platform::WebEnginePane>(w.WebBrowser1);
                      return pane && pane->title().contains(QString::fromUtf8("无法打开网页"));
                  },
                  Bound(30000));
    QStringList drivers;
    QFile maps("/proc/self/maps");
    if (maps.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : maps.readAll().split('\n')) {
            const QByteArray file = line.mid(line.lastIndexOf(' ') + 1);
            if ((file.contains("/dri/") || file.contains("libLLVM") ||
                 file.contains("libEGL_mesa") || file.contains("libGLX_mesa")) &&
                !drivers.contains(QString::fromUtf8(file)))
                drivers << QString::fromUtf8(file);
        }
    }
    const bool framed = w.windowHandle() && w.windowHandle()->frameMargins().top() > 0;
    std::printf("%s %s %s %s\n", qPrintable(QGuiApplication::platformName()),
                shown ? "shown" : "not-shown", drivers.isEmpty() ? "no-driver" : "driver",
                framed ? "framed" : "frameless");
    std::fflush(stdout);
    qWarning("%s", kRealWarning);
    return 0;
}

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
        platform::MainPane view(nullptr);
        view.resize(200, 100);
        view.setHtml("<body style='margin:0;background:#0000ff'></body>");
        view.show();
        drawn = QTest::qWaitFor(
                    [&] { return view.grab().toImage().pixelColor(100, 50) == QColor(Qt::blue); },
                    Bound(30000))
                    ? "drawn"
                    : "blank";
    }
    std::printf("%s %s %s %s\n", software ? "software" : "other",
                variable("QT_XCB_GL_INTEGRATION").constData(),
                variable("QTWEBENGINE_DISABLE_SANDBOX").constData(), drawn.constData());
    return 0;
}

// Run as a child: opens the program's save dialog, lets the user close it
// with Esc, and prints what the dialog answered.
int CloseASaveDialog(int argc, char** argv) {
    const auto app = platform::MakeApplication(argc, argv);
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    closer.start(50);
    const platform::SaveFileAnswer answer = platform::PresentForReal(platform::SaveFileRequest{
        nullptr, QStringLiteral("保存文件"), QDir::temp().filePath("rates.pdf"), {}});
    std::printf("%s\n", answer ? "chosen" : "cancelled");
    return 0;
}

}  // namespace

class ApplicationTest : public QObject {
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
        QTest::newRow("no choice") << ""
                                   << "" << true << "software - - drawn";
        QTest::newRow("own X11 OpenGL setting") << ""
                                                << "glx" << true << "software glx - drawn";
        QTest::newRow("own Qt Quick backend") << "rhi"
                                              << "" << true << "other - - -";
        if (geteuid() == 0)
            QTest::newRow("root, no switch") << ""
                                             << "" << false << "software - - drawn";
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
        QVERIFY(child.waitForFinished(Bound(90000)));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), chosen);
    }

    void theProgramComesUpQuietAndLean_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("runtimeFolder");  // the session gives XDG_RUNTIME_DIR
        // Xvfb runs no window manager to draw a frame; on Wayland Qt draws it,
        // and the offscreen platform makes one up.
        QTest::newRow("offscreen") << "offscreen"
                                   << "offscreen shown no-driver framed" << true;
        // su and ssh -X give no runtime folder.
        QTest::newRow("offscreen, no runtime folder")
            << "offscreen"
            << "offscreen shown no-driver framed" << false;
        QTest::newRow("X11 (Xvfb)") << "xcb"
                                    << "xcb shown no-driver frameless" << true;
        QTest::newRow("Wayland (weston)") << "wayland"
                                          << "wayland shown driver framed" << true;
    }

    void theProgramComesUpQuietAndLean() {
        QFETCH(QString, platform);
        QFETCH(QString, report);
        QFETCH(bool, runtimeFolder);
        QTemporaryDir runtime;  // the session's private folder, as a desktop gives one
        QVERIFY(runtime.isValid());
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"QT_QUICK_BACKEND", "QT_XCB_GL_INTEGRATION", "DISPLAY", "WAYLAND_DISPLAY",
              "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "QT_LOGGING_RULES"})
            env.remove(name);
        if (runtimeFolder)
            env.insert("XDG_RUNTIME_DIR", runtime.path());
        else
            env.remove("XDG_RUNTIME_DIR");
        // Built with the sanitizers, the leak check would report the window
        // system plugins' leftovers on stderr at exit; the other tests check
        // the program's own.
        if (env.contains("ASAN_OPTIONS"))
            env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
        env.insert("QT_QPA_PLATFORM", platform);

        QString program = QCoreApplication::applicationFilePath();
        QStringList arguments{kStartArgument};
        QProcess compositor;
        if (platform == "xcb") {
            const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
            if (xvfbRun.isEmpty())
                QSKIP("xvfb-run is not installed (the test command installs it)");
            arguments.prepend(program);
            arguments.prepend("-a");
            program = xvfbRun;
        } else if (platform == "wayland") {
            const QString weston = QStandardPaths::findExecutable("weston");
            if (weston.isEmpty()) QSKIP("weston is not installed (the test command installs it)");
            compositor.setProcessEnvironment(env);
            compositor.start(weston, {"--backend=headless-backend.so", "--socket=quorvane-test",
                                      "--idle-time=0", "--no-config"});
            QVERIFY(compositor.waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime.filePath("quorvane-test")),
                                     Bound(30000));
            env.insert("WAYLAND_DISPLAY", "quorvane-test");
        }
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(program, arguments);
        QVERIFY(child.waitForFinished(Bound(120000)));
        if (compositor.state() != QProcess::NotRunning) {
            compositor.terminate();
            compositor.waitForFinished(Bound(10000));
        }
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), report);
        QCOMPARE(QString::fromUtf8(child.readAllStandardError()).trimmed(), QString(kRealWarning));
    }

    // The file dialog keeps nothing once the program ends: no settings file
    // in a fresh home, and none under / without a home.
    void aSaveDialogLeavesNothingBehind_data() {
        QTest::addColumn<QString>("home");  // "fresh": a new folder; or the value, "-" for unset
        QTest::newRow("fresh home") << "fresh";
        QTest::newRow("empty HOME") << "";
        QTest::newRow("no HOME") << "-";
    }

    void aSaveDialogLeavesNothingBehind() {
        QFETCH(QString, home);
        QTemporaryDir fresh;
        QVERIFY(fresh.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("XDG_CONFIG_HOME");
        if (home == "fresh")
            env.insert("HOME", fresh.path());
        else if (home == "-")
            env.remove("HOME");
        else
            env.insert("HOME", home);
        const QFileInfo rootSettings("/.config/QtProject.conf");
        const QDateTime rootSettingsBefore =
            rootSettings.exists() ? rootSettings.lastModified() : QDateTime();
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {kDialogArgument});
        QVERIFY(child.waitForFinished(Bound(60000)));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), QString("cancelled"));
        QCOMPARE(
            QDir(fresh.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
        QFileInfo after("/.config/QtProject.conf");
        QCOMPARE(after.exists() ? after.lastModified() : QDateTime(), rootSettingsBefore);
    }

    void aPaneDrawsItsPage() {
        platform::MainPane view(nullptr);
        view.resize(200, 100);
        view.setHtml("<body style='margin:0;background:#0000ff'></body>");
        view.show();
        QTRY_COMPARE_WITH_TIMEOUT(view.grab().toImage().pixelColor(100, 50), QColor(Qt::blue),
                                  Bound(30000));
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], kReportArgument) == 0) return ReportRendering(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], kStartArgument) == 0) return ReportStart(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], kDialogArgument) == 0) return CloseASaveDialog(argc, argv);
    const auto app = platform::MakeApplication(argc, argv);
    const UnexpectedBoxes unexpected;
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ApplicationTest.moc"
