// The real browser pane against pages served from loopback.
#include "platform/WebEnginePane.h"
#include "support/RawHttpServer.h"
#include "support/QtTestMain.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <optional>

namespace {

// An upper bound, not a delay: a wait that takes it ends as soon as its condition holds.
constexpr int kLoadTimeoutMs = 30000;

// Evaluates an expression in the isolated world, where scripts still run
// while the page's own are switched off, and waits for its value.
QString Evaluate(platform::WebEnginePane& pane, const QString& expression) {
    // Stays empty until the callback runs, so a script that yields an empty string is told apart
    // from one that has not answered.
    std::optional<QString> value;
    pane.page()->runJavaScript(expression, QWebEngineScript::ApplicationWorld,
                               [&](const QVariant& v) { value = v.toString(); });
    // Waiting runs the event loop, which the callback needs to be delivered. On a timeout a marker
    // text comes back, so a failed comparison shows the reason.
    if (!QTest::qWaitFor([&] { return value.has_value(); }, kLoadTimeoutMs)) return "<timeout>";
    return *value;
}

// A spy's wait() reports only signals emitted after the call, so a load that has already finished
// must be caught by the count. The spy has to exist before Navigate, and the load's success flag
// is not looked at.
bool WaitForLoad(QSignalSpy& loads) {
    return loads.count() > 0 || loads.wait(kLoadTimeoutMs);
}

}  // namespace

class WebEnginePaneTest : public QObject {
    Q_OBJECT
private slots:
    // No event loop runs between Navigate and SetBodyHtml, so the body arrives while the load is
    // still pending and must be kept until there is a document to take it.
    void bodyWrittenBeforeTheStartDocumentLoadsIsApplied() {
        platform::WebEnginePane pane(PaneRole::Result, nullptr);
        QSignalSpy written(&pane, &platform::WebEnginePane::bodyWritten);
        pane.Navigate("about:blank");
        pane.SetBodyHtml(QString::fromUtf8("<table><tr><td>100 人民币</td></tr></table>"));
        QVERIFY(written.wait(kLoadTimeoutMs));
        // The HTML parser adds the tbody, so the body is compared as parsed, not as the string
        // passed in.
        QCOMPARE(Evaluate(pane, "document.body.innerHTML"),
                 QString::fromUtf8("<table><tbody><tr><td>100 人民币</td></tr></tbody></table>"));
    }

    void bodyWriteKeepsTheRestOfTheDocumentAndReplacesTheBody() {
        RawHttpServer server;
        server.SetDefaultReply(
            RawHttpServer::Ok("<html><head><title>Start</title></head><body><p>old</p></body></html>"));
        platform::WebEnginePane pane(PaneRole::Result, nullptr);
        QSignalSpy loads(&pane, &QWebEngineView::loadFinished);
        pane.Navigate(QString::fromStdString(server.Url("/start.html")));
        QVERIFY(WaitForLoad(loads));

        // Created after the load, so it counts just the two writes below. They are issued back to
        // back: each must report once, and the later one must win.
        QSignalSpy written(&pane, &platform::WebEnginePane::bodyWritten);
        pane.SetBodyHtml("<b>first</b>");
        pane.SetBodyHtml("<i>second</i>");
        QTRY_COMPARE_WITH_TIMEOUT(written.count(), 2, kLoadTimeoutMs);
        QCOMPARE(Evaluate(pane, "document.body.innerHTML"), QString("<i>second</i>"));
        QCOMPARE(Evaluate(pane, "document.title"), QString("Start"));
    }

    void markupFromTheNetworkRunsNoScript() {
        platform::WebEnginePane pane(PaneRole::Result, nullptr);
        QSignalSpy written(&pane, &platform::WebEnginePane::bodyWritten);
        pane.Navigate("about:blank");
        // Each vector, if it ran, would leave its own mark on the <html> element.
        const QString hostile =
            "<img src=\"data:,x\" onerror=\"document.documentElement.dataset.img=1\">"
            "<svg onload=\"document.documentElement.dataset.svg=1\"></svg>"
            "<a id=l href=\"javascript:void(document.documentElement.dataset.link=1)\">x</a>"
            "\"</script><script>document.documentElement.dataset.script=1</script>"
            "'; document.documentElement.dataset.quote=1; '";
        pane.SetBodyHtml(hostile);
        QVERIFY(written.wait(kLoadTimeoutMs));
        // One image in the document proves the markup was parsed into elements. Without this, the
        // empty dataset below would also pass for a body that was never written.
        QCOMPARE(Evaluate(pane, "String(document.images.length)"), QString("1"));
        Evaluate(pane, "document.getElementById('l').click(), 'clicked'");
        // Give the image's error event and the click time to fire.
        QTest::qWait(1000);
        QCOMPARE(Evaluate(pane, "JSON.stringify(document.documentElement.dataset)"), QString("{}"));
        // The text after the stray quote arrives as plain body text, so the quotes and the closing
        // script tag did not cut the markup short.
        QVERIFY(Evaluate(pane, "document.body.innerHTML").contains("dataset.quote=1"));
    }

    void mainPaneShowsAChinesePageForAnAddressItCannotOpen() {
        // The system picks a free port for the probe, and the end of the block closes it again, so
        // a connection to that port is refused.
        quint16 closedPort;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closedPort = probe.serverPort();
        }
        const QString address = QString("http://127.0.0.1:%1/AD.HTML").arg(closedPort);
        platform::WebEnginePane pane(PaneRole::Main, nullptr);
        pane.Navigate(address);
        QTRY_VERIFY_WITH_TIMEOUT(
            Evaluate(pane, "document.body ? document.body.innerText : ''").contains("无法打开"),
            kLoadTimeoutMs);
        QVERIFY(Evaluate(pane, "document.body.innerText").contains(address));
    }

    void aReplacedLoadOrAServersOwnErrorPageGetsNoPageOfOurs() {
        RawHttpServer slow;
        slow.SetDefaultReply({"", false, true, {}});  // accepts and never answers
        RawHttpServer missing;
        // Content-Length counts the 26 bytes of the paragraph and must change with its text.
        missing.SetDefaultReply({"HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n"
                                 "Content-Length: 26\r\n\r\n<p>the bank's own page</p>",
                                 true, false, {}});
        platform::WebEnginePane pane(PaneRole::Main, nullptr);
        pane.Navigate(QString::fromStdString(slow.Url("/slow")));
        // Once the server has the request, the first load is truly in flight, so the next Navigate
        // replaces it rather than one not yet begun.
        QTRY_COMPARE_WITH_TIMEOUT(slow.Requests().size(), std::size_t(1), kLoadTimeoutMs);
        pane.Navigate(QString::fromStdString(missing.Url("/search")));
        QTRY_VERIFY_WITH_TIMEOUT(Evaluate(pane, "document.body ? document.body.innerText : ''")
                                     .contains("the bank's own page"),
                                 kLoadTimeoutMs);
        // An error page for the replaced load could come late, so its absence means something only
        // after a pause.
        QTest::qWait(500);
        QVERIFY(!Evaluate(pane, "document.body.innerText").contains("无法打开"));
    }

    void refusesAnAddressThatIsNotOne() {
        platform::WebEnginePane pane(PaneRole::Main, nullptr);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, pane.Navigate("http://exa mple.com/"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, pane.Navigate(""));
    }
};

QUORVANE_QTEST_MAIN(WebEnginePaneTest)
#include "WebEnginePaneTest.moc"
