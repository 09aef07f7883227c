// A page's boxes in the real main pane, against pages served from loopback:
// none while the converter panel covers it, a run can be stopped, a page
// that navigates itself gets no fresh box, and a storm of them brings one.
#include "platform/browser/Dialogs.h"
#include "platform/browser/MainPane.h"
#include "support/PaneScript.h"
#include "support/QtTestMain.h"
#include "support/RawHttpServer.h"

#include <QAuthenticator>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

// How many boxes of one kind a stormy page asks for at once.
constexpr int kStorm = 5;

// A storm's main pane, shown or under the panel, once it is on screen and
// asked for the page.
bool OpenStorm(PaneUnderPanel& view, bool covered, const std::string& address) {
    if (!QTest::qWaitForWindowExposed(&view.window) || view.pane->Covered() != covered)
        return false;
    view.pane->Navigate(QString::fromStdString(address));
    return true;
}

// The rows of a storm: how many boxes the user sees with the pane shown,
// and none while it is covered.
void StormRows(int shown) {
    QTest::addColumn<bool>("covered");
    QTest::addColumn<int>("boxes");
    QTest::newRow("shown") << false << shown;
    QTest::newRow("covered") << true << 0;
}

// A shown main pane with a page that runs the script, whose other
// addresses are downloads. Each box the page gets is noted with whether it
// offered the stop (and stops when offered); the page's downloads, prints
// and loads ended are counted as each leaves the pane.
struct SelfNavigatingPage {
    explicit SelfNavigatingPage(const QString& script) {
        server.Route("/page", RawHttpServer::Ok("<p>rates</p><script>" + script.toStdString() +
                                                "</script>"));
        server.SetDefaultReply(RawHttpServer::CsvAttachment());
        QWebEnginePage* page = view.pane->page();
        // The profile outlives the pane: the connection goes with the pane.
        QObject::connect(page->profile(), &QWebEngineProfile::downloadRequested, view.pane,
                         [this] { ++downloads; });
        QObject::connect(page, &QWebEnginePage::printRequested, view.pane, [this] { ++prints; });
        QObject::connect(page, &QWebEnginePage::loadFinished, view.pane, [this] { ++loads; });
    }

    RawHttpServer server;
    QList<bool> stopOffered;  // for each box
    platform::ScopedSaveFilePresenter save{[this](const platform::SaveFileRequest&) {
        stopOffered << false;
        return platform::SaveFileAnswer();
    }};
    platform::ScopedPrintPresenter print{[this](const platform::PrintRequest&) {
        stopOffered << false;
        return false;
    }};
    platform::ScopedPageDialogPresenter dialogs{[this](const platform::PageDialogRequest& r) {
        stopOffered << r.offerStop;
        return platform::PageDialogAnswer{true, {}, r.offerStop};  // stops when offered
    }};
    int downloads = 0;
    int prints = 0;
    int loads = 0;
    PaneUnderPanel view{false};
};

}  // namespace

class PageBoxesTest : public QObject {
    Q_OBJECT
private slots:
    // A page's boxes: none while the converter panel covers the pane (the
    // answers a closed box gives), and a run of them can be stopped.
    void pageDialogsWhileCovered() {
        RawHttpServer server;
        server.Route("/page", RawHttpServer::Ok(
                                  "<script>alert('a');var c=confirm('c');var p=prompt('p','x');"
                                  "document.title='done '+c+' '+p;</script>"));
        int shown = 0;
        platform::ScopedPageDialogPresenter boxes([&](const platform::PageDialogRequest&) {
            ++shown;
            return platform::PageDialogAnswer{true, "typed", false};
        });
        PaneUnderPanel view(true);
        platform::MainPane* pane = view.pane;
        QWidget* panel = view.panel;
        QVERIFY(QTest::qWaitForWindowExposed(&view.window));
        QVERIFY(pane->Covered());
        pane->Navigate(QString::fromStdString(server.Url("/page")));
        QTRY_COMPARE_WITH_TIMEOUT(pane->title(), QString("done false null"), kLoadTimeoutMs);
        QCOMPARE(shown, 0);

        panel->hide();
        QVERIFY(!pane->Covered());
        pane->triggerPageAction(QWebEnginePage::Reload);
        QTRY_COMPARE_WITH_TIMEOUT(pane->title(), QString("done true typed"), kLoadTimeoutMs);
        QCOMPARE(shown, 3);
    }

    void aRunOfPageDialogsCanBeStopped() {
        RawHttpServer server;
        server.Route("/page", RawHttpServer::Ok("<script>for(var i=0;i<50;i++)alert('again '+i);"
                                                "document.title='done';</script>"));
        QList<platform::PageDialogRequest> asked;
        platform::ScopedPageDialogPresenter boxes([&](const platform::PageDialogRequest& r) {
            asked << r;
            return platform::PageDialogAnswer{true, {}, r.offerStop};  // stops when offered
        });
        platform::MainPane pane(nullptr);
        QVERIFY(ShowAndLoad(pane, QString::fromStdString(server.Url("/page"))));
        QTRY_COMPARE_WITH_TIMEOUT(pane.title(), QString("done"), kLoadTimeoutMs);
        QCOMPARE(asked.size(), 2);
        QVERIFY(!asked[0].offerStop);
        QVERIFY(asked[1].offerStop);
        QCOMPARE(asked[0].title, QString::fromUtf8("127.0.0.1 显示"));
        QCOMPARE(asked[0].text, QString("again 0"));
    }

    // A page that reloads or redirects itself gets no fresh box for it: one
    // save or print box until the user acts in the pane.
    void aPageThatNavigatesItselfGetsNoFreshBoxes_data() {
        QTest::addColumn<QString>("script");
        QTest::newRow("a download every half second")
            << "var n=0;setInterval(function(){location='/file.bin?'+n++;},500);";
        QTest::newRow("print, then reload")
            << "print();setTimeout(function(){location.reload();},100);";
    }

    void aPageThatNavigatesItselfGetsNoFreshBoxes() {
        QFETCH(QString, script);
        SelfNavigatingPage run(script);
        QVERIFY(OpenStorm(run.view, false, run.server.Url("/page")));
        QTRY_VERIFY_WITH_TIMEOUT(run.downloads + run.prints >= 2 * kStorm, kLoadTimeoutMs);
        QCOMPARE(run.stopOffered.size(), 1);
        // The user acts in the pane: the page may ask once more.
        QVERIFY(ClickUntil(*run.view.pane, {40, 30}, [&] { return run.stopOffered.size() > 1; }));
    }

    // An alert that comes back with each reload offers the stop by its
    // second showing; a click that starts nothing lifts no stop: the page's
    // own reloads after it stay without boxes.
    void anAlertBackWithEachReloadCanBeStopped() {
        SelfNavigatingPage run("setTimeout(function(){alert('again');location.reload();},100);");
        QVERIFY(OpenStorm(run.view, false, run.server.Url("/page")));
        QTRY_VERIFY_WITH_TIMEOUT(run.loads >= 2 * kStorm, kLoadTimeoutMs);
        QCOMPARE(run.stopOffered, (QList<bool>{false, true}));
        QTest::mouseClick(run.view.pane->focusProxy(), Qt::LeftButton, {}, {40, 30});
        const int clickedAt = run.loads;
        QTRY_VERIFY_WITH_TIMEOUT(run.loads >= clickedAt + 3, kLoadTimeoutMs);
        QCOMPARE(run.stopOffered.size(), 2);
    }

    // A storm of one kind of box: with the pane shown, one box, and every
    // further request the page makes without the user acting is answered
    // without one; with the pane covered, none.
    void stormOfDownloads_data() { StormRows(1); }
    void stormOfDownloads() {
        QFETCH(bool, covered);
        QFETCH(int, boxes);
        RawHttpServer server;
        std::string links;
        for (int i = 0; i < kStorm; ++i) {
            const std::string name = "/file" + std::to_string(i);
            server.Route(name, RawHttpServer::CsvAttachment());
            links += "'" + name + "',";
        }
        server.Route("/page", RawHttpServer::Ok("<body><script>[" + links +
                                                "].forEach(function(h){var f=document."
                                                "createElement('iframe');f.src=h;"
                                                "document.body.appendChild(f);});"
                                                "</script></body>"));
        PaneUnderPanel view(covered);
        QList<QWebEngineDownloadRequest::DownloadState> answered;  // as each request left the pane
        const QMetaObject::Connection watching =
            connect(view.pane->page()->profile(), &QWebEngineProfile::downloadRequested, this,
                    [&](QWebEngineDownloadRequest* r) { answered << r->state(); });
        const auto stopWatching = qScopeGuard([&] { disconnect(watching); });
        int asked = 0;
        // The engine holds the page's further downloads while the box is open.
        platform::ScopedSaveFilePresenter where([&](const platform::SaveFileRequest&) {
            ++asked;
            return platform::SaveFileAnswer();
        });
        QVERIFY(OpenStorm(view, covered, server.Url("/page")));
        // Said when not every frame's download came: which the server was
        // asked for.
        const auto seen = [&] {
            QStringList files;
            for (int i = 0; i < kStorm; ++i)
                if (server.RequestsFor("/file" + std::to_string(i)) > 0)
                    files << QString::number(i);
            return QString("%1 of %2 downloads came; the server was asked for /file%3")
                .arg(answered.size())
                .arg(kStorm)
                .arg(files.join(","));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(answered.size() == kStorm, qPrintable(seen()), kLoadTimeoutMs);
        QCOMPARE(asked, boxes);
        QCOMPARE(answered, QList<QWebEngineDownloadRequest::DownloadState>(
                               kStorm, QWebEngineDownloadRequest::DownloadCancelled));
    }

    // The engine asks for one password at a time, once the box before has
    // closed: each request of a storm gets a box of its own, one after another.
    void stormOfSignIns_data() { StormRows(kStorm); }
    void stormOfSignIns() {
        QFETCH(bool, covered);
        QFETCH(int, boxes);
        RawHttpServer server;
        std::string fetches;
        for (int i = 0; i < kStorm; ++i) {
            const std::string name = "/secret" + std::to_string(i);
            server.Route(name, RawHttpServer::Closing("HTTP/1.1 401 Unauthorized\r\n"
                                                      "WWW-Authenticate: Basic realm=\"Rates " +
                                                          std::to_string(i) +
                                                          "\"\r\nContent-Type: text/plain\r\n",
                                                      "no"));
            fetches += "fetch('" + name + "'),";
        }
        server.Route("/page", RawHttpServer::Ok("<script>Promise.allSettled([" + fetches +
                                                "]).then(function(){document.title='done';});"
                                                "</script>"));
        PaneUnderPanel view(covered);
        int requests = 0;  // as each request left the pane's answer
        connect(view.pane->page(), &QWebEnginePage::authenticationRequired, this,
                [&] { ++requests; });
        int asked = 0;
        platform::ScopedSignInPresenter signIn([&](const platform::SignInRequest&) {
            ++asked;
            return platform::SignInAnswer();
        });
        QVERIFY(OpenStorm(view, covered, server.Url("/page")));
        QTRY_COMPARE_WITH_TIMEOUT(view.pane->title(), QString("done"), kLoadTimeoutMs);
        QCOMPARE(requests, kStorm);
        QCOMPARE(asked, boxes);
    }

    void stormOfPrints_data() { StormRows(1); }
    void stormOfPrints() {
        QFETCH(bool, covered);
        QFETCH(int, boxes);
        RawHttpServer server;
        server.Route("/page",
                     RawHttpServer::Ok("<p>rates</p><script>var n=0;function next(){print();"
                                       "if(++n<" +
                                       std::to_string(kStorm) +
                                       ")setTimeout(next,0);else document.title='done';}"
                                       "setTimeout(next,0);</script>"));
        PaneUnderPanel view(covered);
        int requests = 0;  // as the engine hands each on
        connect(view.pane->page(), &QWebEnginePage::printRequested, this, [&] { ++requests; });
        int asked = 0;
        bool restCameWhileOpen = true;  // the page's other prints, while the box is up
        platform::ScopedPrintPresenter dialog([&](const platform::PrintRequest&) {
            ++asked;
            restCameWhileOpen =
                QTest::qWaitFor([&] { return view.pane->title() == "done"; }, kLoadTimeoutMs) &&
                restCameWhileOpen;
            return false;
        });
        QVERIFY(OpenStorm(view, covered, server.Url("/page")));
        QTRY_COMPARE_WITH_TIMEOUT(view.pane->title(), QString("done"), kLoadTimeoutMs);
        QVERIFY(restCameWhileOpen);
        // Each print the engine hands on is answered, the first with the box;
        // the engine may drop some of a storm itself (Qt 6.8's hands on four
        // of these five, Qt 6.4's all).
        QVERIFY2(requests > 1 && requests <= kStorm, qPrintable(QString::number(requests)));
        QCOMPARE(asked, boxes);
    }
};

QUORVANE_QTEST_MAIN(PageBoxesTest)
#include "PageBoxesTest.moc"
