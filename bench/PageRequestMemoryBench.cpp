// Whether what a page asks for again and again stays behind in the program:
// the real main window and panes, whose start page (AD.HTML) comes from a
// loopback server that asks for one kind of thing over and over, while the
// anonymous memory of the program's own process (Pss_Anon of its
// smaps_rollup; the engine's page processes are apart) is sampled every
// 10 s. The boxes the page raises are answered at once, as a user would
// (a save box cancelled, or saved into a folder of the run's; a sign-in
// cancelled; a print box closed); for the kinds that need the user's act the
// pane is clicked every 300 ms. The server runs in a process of its own, so
// that what it records of the requests does not count.
//
// The goal: what the program keeps of a request goes with it, so that the
// memory after the first sample grows by no more than the engine's own cost of
// what the page does, which the yardsticks show: plain frames of a small page,
// kept, gone after a second, or gone with a reload, and for downloads the same
// page in a bare view of the engine (its requests cancelled and deleted, as Qt
// has it; the program should cost no more). A hidden frame the page keeps
// holds memory in the program's process for as long as it is there (whatever
// its load became; the engine allows a page 1000 frames), and every frame
// loaded costs the engine a little more for good (about 2 KiB here).
//
//   QT_QPA_PLATFORM=offscreen build-tests/bench/page_request_memory_bench KIND [seconds [bare]]
//   (as root, add QTWEBENGINE_DISABLE_SANDBOX=1; without a kind, the kinds; with
//   "bare", the page in a bare view of the engine, the yardstick for downloads)
#include "Startup.h"
#include "Unit1.h"
#include "platform/browser/Dialogs.h"
#include "platform/browser/MainPane.h"
#include "platform/browser/PaneFactory.h"
#include "platform/browser/WebEngine.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/shell/Application.h"
#include "platform/shell/ErrorBox.h"
#include "support/RawHttpServer.h"
#include "support/RealPane.h"

#include <QApplication>
#include <QAuthenticator>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <sys/prctl.h>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

struct Kind {
    const char* name;
    const char* what;
    std::string script;  // the start page's
    bool clicks;         // the pane is clicked every 300 ms
};

// "{tls}" stands for the loopback TLS server's address.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds{
        {"download-frames", "a hidden frame asks for a download every 100 ms, refused",
         "setInterval(()=>{const f=document.createElement('iframe');f.style.display='none';"
         "f.src='/dl?name=p-'+Date.now()+'.txt';document.body.appendChild(f);},100);",
         false},
        {"download-frames-removed",
         "a hidden frame asks for a download every 100 ms, refused, each frame gone after 1 s",
         "setInterval(()=>{const f=document.createElement('iframe');f.style.display='none';"
         "f.src='/dl?name=p-'+Date.now()+'.txt';document.body.appendChild(f);"
         "setTimeout(()=>f.remove(),1000);},100);",
         false},
        {"frames", "the yardstick: a hidden frame of a small page every 100 ms, kept",
         "setInterval(()=>{const f=document.createElement('iframe');f.style.display='none';"
         "f.src='/page';document.body.appendChild(f);},100);",
         false},
        {"frames-removed",
         "the yardstick: a hidden frame of a small page every 100 ms, each gone after 1 s",
         "setInterval(()=>{const f=document.createElement('iframe');f.style.display='none';"
         "f.src='/page';document.body.appendChild(f);setTimeout(()=>f.remove(),1000);},100);",
         false},
        {"download-reload", "a hidden-frame download, then a reload, every 300 ms",
         "setTimeout(()=>{const f=document.createElement('iframe');f.style.display='none';"
         "f.src='/dl?name=p-'+Date.now()+'.txt';document.body.appendChild(f);"
         "setTimeout(()=>location.reload(),0);},300);",
         false},
        {"frame-reload",
         "the yardstick: a hidden frame of a small page, then a reload, every 300 ms",
         "setTimeout(()=>{const f=document.createElement('iframe');f.style.display='none';"
         "f.src='/page';document.body.appendChild(f);setTimeout(()=>location.reload(),0);},300);",
         false},
        {"download-cancelled", "a download every click, cancelled in the save box",
         "document.onmousedown=()=>{location='/dl?name=p-'+Date.now()+'.txt';};", true},
        {"download-saved", "a download every click, saved",
         "document.onmousedown=()=>{location='/dl?name=p-'+Date.now()+'.txt';};", true},
        {"sign-in", "a fetch that asks for a password every 100 ms, the sign-in cancelled",
         "setInterval(()=>{fetch('/secret',{cache:'no-store'}).catch(()=>{});},100);", false},
        {"print", "print() every click, the print box closed",
         "document.onmousedown=()=>{setTimeout(()=>print(),0);};", true},
        {"permissions",
         "location, notifications, camera and microphone asked for every 100 ms, denied",
         "setInterval(()=>{navigator.geolocation.getCurrentPosition(()=>{},()=>{});"
         "Notification.requestPermission();"
         "navigator.mediaDevices.getUserMedia({video:true}).catch(()=>{});"
         "navigator.mediaDevices.getUserMedia({audio:true}).catch(()=>{});},100);",
         false},
        {"full-screen", "full screen asked for every click, refused",
         "document.onmousedown=()=>{document.documentElement.requestFullscreen()"
         ".catch(()=>{});};",
         true},
        {"new-window", "window.open every 100 ms, nothing opened",
         "let n=0;setInterval(()=>{window.open('/w'+(n++));},100);", false},
        {"certificate", "a hidden frame of an untrusted site every 100 ms, each gone after 1 s",
         "setInterval(()=>{const f=document.createElement('iframe');f.style.display='none';"
         "f.src='{tls}/?'+Date.now();document.body.appendChild(f);"
         "setTimeout(()=>f.remove(),1000);},100);",
         false},
    };
    return kinds;
}

long PssAnonKiB() {
    std::ifstream rollup("/proc/self/smaps_rollup");
    for (std::string line; std::getline(rollup, line);)
        if (line.rfind("Pss_Anon:", 0) == 0) return std::stol(line.substr(9));
    return 0;
}

QByteArray TestData(const char* name) {
    QFile file(QStringLiteral(QUORVANE_PLATFORM_TEST_DATA "/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The server's process: the page on HTTP and an untrusted site on TLS, until
// the program's process ends. Writes both ports to the pipe.
[[noreturn]] void Serve(const Kind& kind, int out, int argc, char** argv) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    QCoreApplication app(argc, argv);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(TestData("untrusted.pem")));
    tls.setPrivateKey(QSslKey(TestData("untrusted.key"), QSsl::Rsa));
    QSslServer untrusted;
    untrusted.setSslConfiguration(tls);
    if (!untrusted.listen(QHostAddress::LocalHost)) _exit(1);
    QObject::connect(&untrusted, &QSslServer::pendingConnectionAvailable, [&untrusted] {
        while (QTcpSocket* socket = untrusted.nextPendingConnection())
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                if (!socket->readAll().contains("\r\n\r\n")) return;
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
            });
    });
    RawHttpServer server;
    std::string script = kind.script;
    const std::string tlsAddress = "https://127.0.0.1:" + std::to_string(untrusted.serverPort());
    if (const auto at = script.find("{tls}"); at != std::string::npos)
        script.replace(at, 5, tlsAddress);
    server.Route("/AD.HTML", RawHttpServer::Ok("<html><body><p>rates</p><script>" + script +
                                                   "</script></body></html>",
                                               "Cache-Control: no-store\r\n"));
    server.Route("/page", RawHttpServer::Ok("<p>a frame</p>", "Cache-Control: no-store\r\n"));
    server.Route("/secret", {"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic "
                             "realm=\"Rates\"\r\nContent-Length: 2\r\n\r\nno",
                             false,
                             false,
                             {}});
    server.Route("/favicon.ico",
                 {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", false, false, {}});
    server.SetDefaultReply(
        {"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
         "Content-Disposition: attachment\r\nContent-Length: 9\r\n\r\n"
         "USD,7.10\n",
         false,
         false,
         {}});
    const std::uint16_t ports[2] = {server.Port(), untrusted.serverPort()};
    if (write(out, ports, sizeof ports) != sizeof ports) _exit(1);
    close(out);
    app.exec();
    _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    const Kind* kind = nullptr;
    for (const Kind& k : Kinds())
        if (argc > 1 && std::string(argv[1]) == k.name) kind = &k;
    if (!kind) {
        std::fprintf(stderr, "page_request_memory_bench KIND [seconds], KIND one of:\n");
        for (const Kind& k : Kinds()) std::fprintf(stderr, "  %-20s %s\n", k.name, k.what);
        return 2;
    }
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;

    // The server's process is made before the program starts any thread.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return 1;
    if (fork() == 0) {
        close(pipeEnds[0]);
        Serve(*kind, pipeEnds[1], argc, argv);
    }
    close(pipeEnds[1]);
    std::uint16_t ports[2];
    if (read(pipeEnds[0], ports, sizeof ports) != sizeof ports) return 1;
    close(pipeEnds[0]);

    const auto app = platform::MakeApplication(argc, argv);
    QTemporaryDir folder;
    int saved = 0;
    platform::ScopedSaveFilePresenter where(
        [&](const platform::SaveFileRequest&) -> platform::SaveFileAnswer {
            if (std::string(kind->name) != "download-saved") return std::nullopt;
            return folder.filePath(QString("rates %1.csv").arg(++saved));
        });
    platform::ScopedSignInPresenter signIn(
        [](const platform::SignInRequest&) { return platform::SignInAnswer(); });
    platform::ScopedPrintPresenter print([](const platform::PrintRequest&) { return false; });
    platform::ScopedPageDialogPresenter dialogs([](const platform::PageDialogRequest&) {
        return platform::PageDialogAnswer{true, {}, false};
    });
    platform::ScopedMessageBoxPresenter messages(
        [](const platform::MessageBoxRequest& r) { return r.defaultButton; });

    // The program's main window, whose start page is the server's; or, with
    // "bare", the same page in a bare view of the engine with a profile of its
    // own, every download refused as Qt has it (cancelled, then deleted).
    const bool bare = argc > 3 && std::string(argv[3]) == "bare";
    std::optional<Startup> windows;
    std::unique_ptr<QWebEngineProfile> bareProfile;
    std::unique_ptr<QWebEnginePage> barePage;
    std::unique_ptr<QWebEngineView> bareView;
    QWebEngineView* view = nullptr;
    if (bare) {
        platform::StartWebEngine();  // as the program's panes start it
        bareProfile = std::make_unique<QWebEngineProfile>();
        QObject::connect(bareProfile.get(), &QWebEngineProfile::downloadRequested,
                         [](QWebEngineDownloadRequest* request) {
                             request->cancel();
                             request->deleteLater();
                         });
        barePage = std::make_unique<QWebEnginePage>(bareProfile.get());
        bareView = std::make_unique<QWebEngineView>();
        bareView->setPage(barePage.get());
        bareView->resize(697, 489);
        bareView->show();
        bareView->load(QUrl(QString("http://127.0.0.1:%1/AD.HTML").arg(ports[0])));
        view = bareView.get();
    } else {
        forex::Settings settings = forex::BuiltInSettings();
        settings.MakerWebHost = "127.0.0.1:" + std::to_string(ports[0]);
        settings.ConverterHost = "127.0.0.1:9";
        windows.emplace(settings, platform::ProgramPanes(),
                        std::make_unique<platform::CurlHttpClient>());
        Tformmain& w = *windows->MainWindow();
        w.ShowCentred();
        if (!QTest::qWaitForWindowExposed(&w)) return 1;
        if (!QTest::qWaitFor([&] { return view = RealPane<platform::MainPane>(w.WebBrowser1); },
                             30000))
            return 1;
    }

    // What the page asked, as the engine hands each request to the view.
    long requests = 0;
    QWebEnginePage* page = view->page();
    QObject::connect(page->profile(), &QWebEngineProfile::downloadRequested, [&] { ++requests; });
    QObject::connect(page, &QWebEnginePage::authenticationRequired, [&] { ++requests; });
    QObject::connect(page, &QWebEnginePage::printRequested, [&] { ++requests; });
    QObject::connect(page, &QWebEnginePage::featurePermissionRequested, [&] { ++requests; });
    QObject::connect(page, &QWebEnginePage::fullScreenRequested, [&] { ++requests; });
    QObject::connect(page, &QWebEnginePage::newWindowRequested, [&] { ++requests; });
    QObject::connect(page, &QWebEnginePage::certificateError, [&] { ++requests; });

    QTimer clicks;
    if (kind->clicks) {
        QObject::connect(&clicks, &QTimer::timeout, [&] {
            if (QWidget* drawn = view->focusProxy())
                QTest::mouseClick(drawn, Qt::LeftButton, {}, {40, 30});
        });
        clicks.start(300);
    }

    std::printf("%s%s: %s, %d s\n", kind->name, bare ? " (bare)" : "", kind->what, seconds);
    long firstKiB = 0, firstRequests = 0, lastKiB = 0;
    QElapsedTimer clock;
    clock.start();
    for (int at = 10; at <= seconds; at += 10) {
        QTest::qWait(int(at * 1000 - clock.elapsed()));
        lastKiB = PssAnonKiB();
        if (at == 10) {
            firstKiB = lastKiB;
            firstRequests = requests;
        }
        std::printf("%4d s  Pss_Anon %6.1f MiB  requests %ld\n", at, lastKiB / 1024.0, requests);
        std::fflush(stdout);
    }
    clicks.stop();
    const long after = requests - firstRequests;
    std::printf(
        "%s: %.1f -> %.1f MiB from 10 s to %d s, over %ld requests: %.1f KiB each; "
        "download requests still kept: %lld\n",
        kind->name, firstKiB / 1024.0, lastKiB / 1024.0, seconds, after,
        after > 0 ? double(lastKiB - firstKiB) / double(after) : 0.0,
        static_cast<long long>(page->profile()->findChildren<QWebEngineDownloadRequest*>().size()));
    return 0;
}
