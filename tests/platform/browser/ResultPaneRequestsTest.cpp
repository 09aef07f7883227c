// What a page may ask of the real result pane, against pages served from
// loopback: it keeps the last result through reloads and followed links,
// downloads nothing, sends nothing and asks for no password.
#include "platform/browser/Dialogs.h"
#include "platform/browser/ResultPane.h"
#include "support/PaneScript.h"
#include "support/QtTestMain.h"
#include "support/RawHttpServer.h"

#include <QSignalSpy>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

const QString kResult = "<p>100 CNY</p>";

// A result pane, a page of the web a result may link to, and the writes the
// pane has made.
struct ResultPaneRun {
    RawHttpServer server;
    platform::ResultPane pane{nullptr};
    QSignalSpy writes{&pane, &platform::ResultPane::bodyWritten};

    ResultPaneRun() {
        server.Route("/foreign",
                     RawHttpServer::Ok("<html><head><title>Foreign</title><base href=\"http://"
                                       "127.0.0.1:9/\"></head><body><p>foreign</p></body></html>"));
    }
    // A link over the pane to the page of the web.
    QString ForeignLink() const {
        return Link(QString::fromStdString(server.Url("/foreign")).toHtmlEscaped());
    }
    // Shows the pane and writes the markup; true once written.
    bool ShowAndWrite(const QString& markup) {
        if (!ShowAndLoad(pane, "about:blank")) return false;
        pane.SetBodyHtml(markup);
        return writes.wait(kLoadTimeoutMs);
    }
    // Follows the link written; true once the page of the web shows.
    bool Follow() {
        return ClickUntil(pane, {40, 30}, [&] { return Body(pane) == "foreign"; });
    }
};

// The pane shows the markup in an empty document of its own, without what
// would reload or re-base it.
void CheckShows(platform::ResultPane& pane, const QString& shown) {
    QCOMPARE(pane.url(), QUrl("about:blank"));
    QCOMPARE(Evaluate(pane, "document.title"), QString());
    QCOMPARE(Evaluate(pane, "document.body.innerHTML"), shown);
    QCOMPARE(Evaluate(pane, "document.baseURI"), QString("about:blank"));
    QCOMPARE(Evaluate(pane,
                      "String(document.querySelectorAll("
                      "'base,meta[http-equiv=\"refresh\" i]').length)"),
             QString("0"));
}

}  // namespace

class ResultPaneRequestsTest : public QObject {
    Q_OBJECT
private slots:
    // The result pane shows the last result in an empty document of its own,
    // whatever reloads it or whatever the user followed: its markup's refresh
    // and base do nothing, and the menu's reload writes it again.
    void theResultStaysWhateverItsMarkup_data() {
        QTest::addColumn<QString>("element");  // written before the result
        QTest::newRow("refresh 0") << "<meta http-equiv=\"Refresh\" content=\"0\">";
        QTest::newRow("refresh to about:blank")
            << "<meta http-equiv=\"refresh\" content=\"0;url=about:blank\">";
        QTest::newRow("base") << "<base href=\"http://127.0.0.1:9/\">";
    }

    void theResultStaysWhateverItsMarkup() {
        QFETCH(QString, element);
        ResultPaneRun run;
        QVERIFY(run.ShowAndWrite(element + kResult));
        CheckShows(run.pane, kResult);
    }

    void theResultStaysThroughTheMenusReload() {
        ResultPaneRun run;
        QVERIFY(run.ShowAndWrite(kResult));
        run.pane.triggerPageAction(QWebEnginePage::Reload);
        QVERIFY(run.writes.wait(kLoadTimeoutMs));
        CheckShows(run.pane, kResult);
    }

    void backAfterAFollowedLinkShowsTheResult() {
        ResultPaneRun run;
        const QString link = run.ForeignLink();
        QVERIFY(run.ShowAndWrite(link));
        QVERIFY(run.Follow());
        run.pane.triggerPageAction(QWebEnginePage::Back);
        QVERIFY(run.writes.wait(kLoadTimeoutMs));
        CheckShows(run.pane, link);
    }

    void aWriteAfterAFollowedLinkShowsInAnEmptyDocument() {
        ResultPaneRun run;
        QVERIFY(run.ShowAndWrite(run.ForeignLink()));
        QVERIFY(run.Follow());
        const QString next = "<p>200 CNY</p>";
        run.pane.SetBodyHtml(next);
        QVERIFY(run.writes.wait(kLoadTimeoutMs));
        CheckShows(run.pane, next);
    }

    void resultPaneDownloadsNothing() {
        RawHttpServer server;
        server.Route("/rates", RawHttpServer::CsvAttachment());
        int asked = 0;
        platform::ScopedSaveFilePresenter where([&](const platform::SaveFileRequest&) {
            ++asked;
            return platform::SaveFileAnswer();
        });
        platform::ResultPane pane(nullptr);
        QSignalSpy written(&pane, &platform::ResultPane::bodyWritten);
        QVERIFY(ShowAndLoad(pane, "about:blank"));
        const QString link = Link(QString::fromStdString(server.Url("/rates")));
        pane.SetBodyHtml(link);
        QVERIFY(written.wait(kLoadTimeoutMs));
        QList<QWebEngineDownloadRequest::DownloadState> states;
        // The profile outlives the test: the connection goes with it.
        const QMetaObject::Connection watching =
            connect(pane.page()->profile(), &QWebEngineProfile::downloadRequested, this,
                    [&](QWebEngineDownloadRequest* r) { states << r->state(); });
        const auto stopWatching = qScopeGuard([&] { disconnect(watching); });
        QVERIFY(ClickUntil(pane, {40, 30}, [&] { return !states.isEmpty(); }));
        QCOMPARE(states, QList{QWebEngineDownloadRequest::DownloadCancelled});
        QCOMPARE(asked, 0);
        QCOMPARE(pane.url(), QUrl("about:blank"));
        QCOMPARE(Evaluate(pane, "document.body.innerHTML"), link);
    }

    // What the result pane's document may load for the markup written into
    // it (images, style sheets) and what it never sends: no form submits,
    // whatever its method or target, nothing fetched or connected to ahead
    // of time. The sign that nothing more comes is an image the test writes
    // afterwards, which another server sees.
    void theResultPaneSendsNothing_data() {
        QTest::addColumn<QString>("markup");  // what the converter's reply held
        QTest::addColumn<bool>("click");      // the user clicks into the pane
        QTest::addColumn<bool>("sent");       // /probe reaches the server
        const QString button =
            "<input type=hidden name=card value=6222><button style=\"position:absolute;left:0;"
            "top:0;width:400px;height:300px\">go</button></form>";
        QTest::newRow("form to a new window, GET")
            << "<form action=\"/probe\" target=\"_blank\">" + button << true << false;
        QTest::newRow("form to a new window, POST")
            << "<form action=\"/probe\" method=\"post\" target=\"_blank\">" + button << true
            << false;
        QTest::newRow("form to a named window")
            << "<form action=\"/probe\" target=\"rates\">" + button << true << false;
        QTest::newRow("form in place") << "<form action=\"/probe\">" + button << true << false;
        QTest::newRow("image") << "<img src=\"/probe\">" << false << true;
        QTest::newRow("style sheet")
            << "<link rel=\"stylesheet\" href=\"/probe\">" << false << true;
        QTest::newRow("script") << "<script src=\"/probe\"></script>" << false << false;
        QTest::newRow("frame") << "<iframe src=\"/probe\"></iframe>" << false << false;
        QTest::newRow("object") << "<object data=\"/probe\"></object>" << false << false;
        QTest::newRow("embed") << "<embed src=\"/probe\">" << false << false;
        QTest::newRow("video") << "<video src=\"/probe\" autoplay></video>" << false << false;
        QTest::newRow("prefetch") << "<link rel=\"prefetch\" href=\"/probe\">" << false << false;
        QTest::newRow("preconnect")
            << "<link rel=\"Preconnect\" href=\"/probe\">" << false << false;
    }

    void theResultPaneSendsNothing() {
        QFETCH(QString, markup);
        QFETCH(bool, click);
        QFETCH(bool, sent);
        RawHttpServer server;    // where the markup points
        RawHttpServer signPost;  // where the sign goes
        const QString base = QString::fromStdString(server.Url(""));
        const auto probes = [&] {
            std::size_t n = 0;
            for (const std::string& r : server.Requests()) n += r.find("/probe") != r.npos;
            return n;
        };
        platform::ResultPane pane(nullptr);
        QSignalSpy written(&pane, &platform::ResultPane::bodyWritten);
        QVERIFY(ShowAndLoad(pane, "about:blank"));
        pane.SetBodyHtml(QString(markup).replace("\"/probe", "\"" + base + "/probe"));
        QVERIFY(written.wait(kLoadTimeoutMs));
        // The sign that the button was pressed: its form asked to go in
        // place, or for a window of its own.
        int submitted = 0;
        connect(pane.page(), &QWebEnginePage::loadingChanged, this,
                [&](const QWebEngineLoadingInfo& i) {
                    submitted += i.status() == QWebEngineLoadingInfo::LoadStartedStatus &&
                                 i.url().path() == "/probe";
                });
        connect(pane.page(), &QWebEnginePage::newWindowRequested, this, [&] { ++submitted; });
        if (click) QVERIFY(ClickUntil(pane, {40, 30}, [&] { return submitted > 0; }));
        pane.SetBodyHtml(QString::fromStdString("<img src=\"" + signPost.Url("/after") + "\">"));
        QTRY_VERIFY_WITH_TIMEOUT(signPost.RequestsFor("/after") == 1, kLoadTimeoutMs);
        QCOMPARE(probes(), std::size_t(sent ? 1 : 0));
        if (!sent) QCOMPARE(server.Connections(), 0);
        QCOMPARE(pane.url(), QUrl("about:blank"));
    }

    // A link in a reply to a page that asks for a password: the pane asks
    // nothing, and the server's own answer shows.
    void theResultPaneAsksForNoPassword() {
        RawHttpServer server;
        server.Route("/secret", RawHttpServer::Closing("HTTP/1.1 401 Unauthorized\r\n"
                                                       "WWW-Authenticate: Basic realm=\"Rates\"\r\n"
                                                       "Content-Type: text/html\r\n",
                                                       "<p>the server's own answer</p>"));
        int asked = 0;
        platform::ScopedSignInPresenter signIn([&](const platform::SignInRequest&) {
            ++asked;
            return platform::SignInAnswer(platform::Credentials{"user", "pw"});
        });
        platform::ResultPane pane(nullptr);
        QSignalSpy written(&pane, &platform::ResultPane::bodyWritten);
        QVERIFY(ShowAndLoad(pane, "about:blank"));
        pane.SetBodyHtml(Link(QString::fromStdString(server.Url("/secret"))));
        QVERIFY(written.wait(kLoadTimeoutMs));
        QVERIFY(ClickUntil(pane, {40, 30},
                           [&] { return Body(pane).contains("the server's own answer"); }));
        QCOMPARE(asked, 0);
        QCOMPARE(server.RequestsFor("/secret"), 1u);
    }
};

QUORVANE_QTEST_MAIN(ResultPaneRequestsTest)
#include "ResultPaneRequestsTest.moc"
