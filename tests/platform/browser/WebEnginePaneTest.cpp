// The real browser pane against pages served from loopback.
#include "platform/browser/MainPane.h"
#include "platform/browser/ResultPane.h"
#include "platform/shell/ErrorBox.h"
#include "support/ErrorBoxes.h"
#include "support/PaneScript.h"
#include "support/QtTestMain.h"
#include "support/RawHttpServer.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTcpServer>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace {

// Every name and value in the accessible tree under `root`. The engine's
// own interfaces are of a type whose run-time type information the
// sanitizers cannot match across its library: its calls go unchecked.
__attribute__((no_sanitize("vptr"))) QStringList AccessibleTexts(QAccessibleInterface* root,
                                                                 int depth = 0) {
    QStringList texts;
    if (!root || depth > 30) return texts;
    for (const auto kind : {QAccessible::Name, QAccessible::Value})
        if (const QString text = root->text(kind); !text.isEmpty()) texts << text;
    for (int i = 0; i < root->childCount(); ++i)
        texts << AccessibleTexts(root->child(i), depth + 1);
    return texts;
}

}  // namespace

class WebEnginePaneTest : public QObject {
    Q_OBJECT
private slots:
    void bodyWrittenBeforeTheStartDocumentLoadsIsApplied() {
        platform::ResultPane pane(nullptr);
        QSignalSpy written(&pane, &platform::ResultPane::bodyWritten);
        pane.Navigate("about:blank");
        pane.SetBodyHtml(QString::fromUtf8("<table><tr><td>100 人民币</td></tr></table>"));
        QVERIFY(written.wait(kLoadTimeoutMs));
        QCOMPARE(Evaluate(pane, "document.body.innerHTML"),
                 QString::fromUtf8("<table><tbody><tr><td>100 人民币</td></tr></tbody></table>"));
    }

    void bodyWriteKeepsTheRestOfTheDocumentAndReplacesTheBody() {
        RawHttpServer server;
        server.SetDefaultReply(RawHttpServer::Ok(
            "<html><head><title>Start</title></head><body><p>old</p></body></html>"));
        platform::ResultPane pane(nullptr);
        QVERIFY(Load(pane, QString::fromStdString(server.Url("/start.html"))));

        QSignalSpy written(&pane, &platform::ResultPane::bodyWritten);
        pane.SetBodyHtml("<b>first</b>");
        pane.SetBodyHtml("<i>second</i>");
        QTRY_COMPARE_WITH_TIMEOUT(written.count(), 2, kLoadTimeoutMs);
        QCOMPARE(Evaluate(pane, "document.body.innerHTML"), QString("<i>second</i>"));
        QCOMPARE(Evaluate(pane, "document.title"), QString("Start"));
    }

    // A screen reader names the pane's own document by its title: the
    // pane's name before any result, then the name and the result in one
    // line, anew with every result.
    void theResultNamesThePanesDocument() {
        platform::ResultPane pane(nullptr);
        pane.setAccessibleName(QString::fromUtf8("换算结果"));
        QVERIFY(Load(pane, "about:blank"));
        QTRY_COMPARE_WITH_TIMEOUT(pane.title(), QString::fromUtf8("换算结果"), kLoadTimeoutMs);
        QSignalSpy written(&pane, &platform::ResultPane::bodyWritten);
        for (const char* result : {"100 CNY = 445.137 RUB", "5 USD = 36.1 CNY"}) {
            pane.SetBodyHtml(QString("<table><tr><td>%1</td></tr></table>").arg(result));
            QVERIFY(written.wait(kLoadTimeoutMs));
            QCOMPARE(pane.title(), QString::fromUtf8("换算结果：") + result);
        }
    }

    void markupFromTheNetworkRunsNoScript() {
        platform::ResultPane pane(nullptr);
        QSignalSpy written(&pane, &platform::ResultPane::bodyWritten);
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
        QCOMPARE(Evaluate(pane, "String(document.images.length)"), QString("1"));
        // The image's error is on its way once the image is complete; the
        // reads after the click come after what the click queued.
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(pane, "String(document.images[0].complete)"),
                                  QString("true"), kLoadTimeoutMs);
        Evaluate(pane, "document.getElementById('l').click(), 'clicked'");
        QCOMPARE(Evaluate(pane, "JSON.stringify(document.documentElement.dataset)"), QString("{}"));
        QVERIFY(Evaluate(pane, "document.body.innerHTML").contains("dataset.quote=1"));
    }

    // What a string literal cannot hold as it is (quotes, backslashes, line
    // ends, U+2028 and U+2029, NUL) reaches the body as the markup says, and
    // so does everything else: the same as a plain innerHTML of the markup.
    void bodyWriteKeepsEveryCharacterOfTheMarkup() {
        platform::ResultPane pane(nullptr);
        QSignalSpy written(&pane, &platform::ResultPane::bodyWritten);
        pane.Navigate("about:blank");
        QString markup = QString::fromUtf8("<pre title=\"a\\\"b\">\"\\ \n\r\r\n 人民币 ") +
                         QChar(0x2028) + QChar(0x2029) + QChar(0) + QChar(1) + QChar(0x1f) +
                         QString::fromUtf8("\\u0041 \\x41 ' ` ${x} */</pre>");
        pane.SetBodyHtml(markup);
        QVERIFY(written.wait(kLoadTimeoutMs));
        const QString literal =
            QString::fromUtf8(QJsonDocument(QJsonArray{markup}).toJson(QJsonDocument::Compact));
        QCOMPARE(Evaluate(pane,
                          "var d=document.implementation.createHTMLDocument('');"
                          "d.body.innerHTML=" +
                              literal +
                              "[0];"
                              "String(d.body.innerHTML===document.body.innerHTML)"),
                 QString("true"));
        QVERIFY(Evaluate(pane, "document.body.innerText").contains(QString::fromUtf8("人民币")));
    }

    void mainPaneShowsAChinesePageForAnAddressItCannotOpen() {
        quint16 closedPort;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closedPort = probe.serverPort();
        }
        const QString address = QString("http://127.0.0.1:%1/AD.HTML").arg(closedPort);
        platform::MainPane pane(nullptr);
        pane.Navigate(address);
        QTRY_VERIFY_WITH_TIMEOUT(
            Evaluate(pane, "document.body ? document.body.innerText : ''").contains("无法打开"),
            kLoadTimeoutMs);
        QVERIFY(Evaluate(pane, "document.body.innerText").contains(address));
        QCOMPARE(Evaluate(pane, "document.documentElement.lang"), QString("zh-CN"));
    }

    void aReplacedLoadOrAServersOwnErrorPageGetsNoPageOfOurs() {
        RawHttpServer slow;
        slow.SetDefaultReply(RawHttpServer::Silent());
        RawHttpServer missing;
        missing.SetDefaultReply(
            {"HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n"
             "Content-Length: 26\r\n\r\n<p>the bank's own page</p>",
             true,
             false,
             {}});
        platform::MainPane pane(nullptr);
        LoadEnds ends(pane);
        pane.Navigate(QString::fromStdString(slow.Url("/slow")));
        QTRY_COMPARE_WITH_TIMEOUT(slow.Requests().size(), std::size_t(1), kLoadTimeoutMs);
        const QUrl searched(QString::fromStdString(missing.Url("/search")));
        pane.Navigate(searched.toString());
        QTRY_VERIFY_WITH_TIMEOUT(Evaluate(pane, "document.body ? document.body.innerText : ''")
                                     .contains("the bank's own page"),
                                 kLoadTimeoutMs);
        // The new load has told how it ended: the replaced one tells nothing.
        QTRY_VERIFY_WITH_TIMEOUT(ends.ended.contains(searched), kLoadTimeoutMs);
        QVERIFY(!Evaluate(pane, "document.body.innerText").contains("无法打开"));
    }

    void aWriteHeldDuringALoadIsAppliedHoweverTheLoadEnds_data() {
        QTest::addColumn<QString>("ending");
        QTest::newRow("stopped") << "stopped";
        QTest::newRow("aborted by a reply without content") << "aborted";
        QTest::newRow("failed") << "failed";
        QTest::newRow("replaced by a new load") << "replaced";
    }

    void aWriteHeldDuringALoadIsAppliedHoweverTheLoadEnds() {
        QFETCH(QString, ending);
        RawHttpServer server;
        if (ending == "aborted")
            server.SetDefaultReply(RawHttpServer::AsIs("HTTP/1.1 204 No Content\r\n\r\n"));
        else
            server.SetDefaultReply(RawHttpServer::Silent());
        quint16 closedPort;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closedPort = probe.serverPort();
        }
        platform::ResultPane pane(nullptr);
        QSignalSpy written(&pane, &platform::ResultPane::bodyWritten);
        pane.Navigate(ending == "failed" ? QString("http://127.0.0.1:%1/").arg(closedPort)
                                         : QString::fromStdString(server.Url("/start")));
        pane.SetBodyHtml("<p>first</p>");
        pane.SetBodyHtml("<p>last</p>");
        if (ending == "stopped") {
            QTRY_COMPARE_WITH_TIMEOUT(server.Requests().size(), std::size_t(1), kLoadTimeoutMs);
            pane.triggerPageAction(QWebEnginePage::Stop);
        } else if (ending == "replaced") {
            QTRY_COMPARE_WITH_TIMEOUT(server.Requests().size(), std::size_t(1), kLoadTimeoutMs);
            pane.Navigate("about:blank");
        }
        QVERIFY(written.wait(kLoadTimeoutMs));
        QCOMPARE(Evaluate(pane, "document.body.innerHTML"), QString("<p>last</p>"));
        // The pane takes writes at once from now on; the next one is only the
        // second, so nothing but the last was written before it.
        pane.SetBodyHtml("<p>next</p>");
        QVERIFY(written.wait(kLoadTimeoutMs));
        QCOMPARE(Evaluate(pane, "document.body.innerHTML"), QString("<p>next</p>"));
        QCOMPARE(written.count(), 2);
    }

    void resultPaneWritesItsLastBodyIntoAFreshDocumentWhenItsRendererEnds() {
        ErrorBoxes boxes;
        platform::ResultPane pane(nullptr);
        QSignalSpy written(&pane, &platform::ResultPane::bodyWritten);
        pane.Navigate("about:blank");
        pane.SetBodyHtml("<p>result</p>");
        QVERIFY(written.wait(kLoadTimeoutMs));

        // Twice within a minute: each time a fresh document with the body.
        for (int end = 1; end < platform::WebEnginePane::kRenderEndsPerMinute; ++end) {
            QVERIFY(KillRenderProcess(pane));
            QVERIFY(written.wait(kLoadTimeoutMs));
            QCOMPARE(Evaluate(pane, "document.body.innerHTML"), QString("<p>result</p>"));
        }
        QVERIFY(boxes.shown.isEmpty());

        // Once more, and the pane stops trying and says so.
        const int writes = written.count();
        QVERIFY(KillRenderProcess(pane));
        QTRY_COMPARE_WITH_TIMEOUT(boxes.shown.size(), 1, kLoadTimeoutMs);
        QVERIFY(boxes.shown[0].contains(QString::fromUtf8("换算结果无法显示")));

        // The next write tries again, and is the only write since it gave up.
        pane.SetBodyHtml("<p>next</p>");
        QVERIFY(written.wait(kLoadTimeoutMs));
        QCOMPARE(Evaluate(pane, "document.body.innerHTML"), QString("<p>next</p>"));
        QCOMPARE(written.count(), writes + 1);
        QCOMPARE(boxes.shown.size(), 1);
    }

    void mainPaneNamesTheStoppedPageAsALinkWhenItsRendererEnds() {
        RawHttpServer server;
        server.SetDefaultReply(RawHttpServer::Ok("<p>the maker's page</p>"));
        const QString address = QString::fromStdString(server.Url("/AD.HTML"));
        platform::MainPane pane(nullptr);
        QVERIFY(Load(pane, address));
        QVERIFY(KillRenderProcess(pane));
        QTRY_VERIFY_WITH_TIMEOUT(
            Evaluate(pane, "document.body ? document.body.innerText : ''").contains("意外停止"),
            kLoadTimeoutMs);
        QCOMPARE(Evaluate(pane, "document.querySelector('a').href"), address);
        QCOMPARE(Evaluate(pane, "document.querySelector('a').innerText"), address);
        QCOMPARE(server.RequestsFor("/AD.HTML"), 1u);  // no reload of its own
    }

    void resultPaneLoadsNothingItsMarkupAsksFor() {
        RawHttpServer server;
        server.SetDefaultReply(RawHttpServer::Ok("<p>elsewhere</p>"));
        platform::ResultPane pane(nullptr);
        QSignalSpy written(&pane, &platform::ResultPane::bodyWritten);
        pane.Navigate("about:blank");
        const auto url = [&](const char* path) { return QString::fromStdString(server.Url(path)); };
        const QString fragment =
            QString(
                "<meta http-equiv=\"refresh\" content=\"1;url=%1\">"
                "<table><tr><td><object data=\"%2\"></object><embed src=\"%3\">"
                "<iframe src=\"%4\"></iframe><img src=\"%5\"><p id=ours>100 CNY</p>"
                "</td></tr></table>")
                .arg(url("/refresh"), url("/object"), url("/embed"), url("/frame"),
                     url("/rate.png"));
        pane.SetBodyHtml(fragment);
        QVERIFY(written.wait(kLoadTimeoutMs));
        QTRY_COMPARE_WITH_TIMEOUT(server.RequestsFor("/rate.png"), 1u,
                                  kLoadTimeoutMs);  // images load
        QCOMPARE(
            Evaluate(pane,
                     "String(document.querySelectorAll('meta[http-equiv=\"refresh\" i]').length)"),
            QString("0"));
        QCOMPARE(Evaluate(pane, "document.getElementById('ours') ? 'ours' : 'gone'"),
                 QString("ours"));
        // What the first body asked for would have been asked before this.
        pane.SetBodyHtml(QString("<img src=\"%1\">").arg(url("/later.png")));
        QTRY_COMPARE_WITH_TIMEOUT(server.RequestsFor("/later.png"), 1u, kLoadTimeoutMs);
        QCOMPARE(pane.url(), QUrl("about:blank"));
        for (const char* path : {"/refresh", "/object", "/embed", "/frame"})
            QVERIFY2(server.RequestsFor(path) == 0, path);
    }

    // What the pane shows reaches a screen reader once assistive technology
    // is there.
    void resultPaneExportsItsTextToAssistiveTechnology() {
        platform::ResultPane pane(nullptr);
        pane.resize(400, 300);
        pane.show();
        QSignalSpy written(&pane, &platform::ResultPane::bodyWritten);
        pane.Navigate("about:blank");
        pane.SetBodyHtml(QString::fromUtf8(
            "<table><tr><td><b>100.00 CNY</b></td><td>=</td><td><b>445.137 RUB</b></td>"
            "</tr></table>"));
        QVERIFY(written.wait(kLoadTimeoutMs));
        QAccessible::setActive(true);
        const auto exported = [&] {
            return AccessibleTexts(QAccessible::queryAccessibleInterface(&pane))
                .join(u'|')
                .contains("445.137 RUB");
        };
        QTRY_VERIFY_WITH_TIMEOUT(exported(), kLoadTimeoutMs);
        QAccessible::setActive(false);
    }

    void aClickedNewWindowLinkOpensInTheDesktopsBrowser() {
        Desktop desktop({"http"});
        RawHttpServer server;
        const std::string other = server.Url("/other");
        server.SetDefaultReply(
            RawHttpServer::Ok("<a target=_blank href=\"" + other +
                              "\" style=\"display:block;width:200px;height:60px\">"
                              "more</a><script>setTimeout(function(){window.open('" +
                              other + "?unasked');document.title='opened'},100)</script>"));
        platform::MainPane pane(nullptr);
        QVERIFY(ShowAndLoad(pane, QString::fromStdString(server.Url("/AD.HTML"))));
        QTRY_COMPARE_WITH_TIMEOUT(pane.title(), QString("opened"), kLoadTimeoutMs);
        QVERIFY(desktop.opened.isEmpty());
        QTest::mouseClick(pane.focusProxy(), Qt::LeftButton, {}, QPoint(40, 30));
        QTRY_COMPARE_WITH_TIMEOUT(desktop.opened, QList<QUrl>{QUrl(QString::fromStdString(other))},
                                  kLoadTimeoutMs);
        QCOMPARE(pane.url(), QUrl(QString::fromStdString(server.Url("/AD.HTML"))));
        // A load after the click: whatever the click brought has come by then.
        pane.Navigate(QString::fromStdString(server.Url("/after")));
        QTRY_COMPARE_WITH_TIMEOUT(server.RequestsFor("/after"), 1u, kLoadTimeoutMs);
        QCOMPARE(desktop.opened.size(), 1);
        // No window of its own: nothing asked for either address.
        QCOMPARE(server.RequestsFor("/other"), 0u);
        QCOMPARE(server.RequestsFor("/other?unasked"), 0u);
    }

    // The result pane's markup comes from the network: a clicked address for
    // another program (a share, a scheme some program has claimed) goes
    // nowhere and changes nothing; a clicked web address is followed in the
    // pane, a new window's included.
    void resultPaneFollowsOnlyClickedWebLinksAndOnlyInside() {
        Desktop desktop({"http", "smb", "quorvane-test"});
        RawHttpServer server;
        server.SetDefaultReply(RawHttpServer::Ok("<p>followed</p>"));
        platform::ResultPane pane(nullptr);
        QVERIFY(Show(pane));
        QSignalSpy written(&pane, &platform::ResultPane::bodyWritten);
        pane.Navigate("about:blank");
        for (const auto& [href, more] : {std::pair<QString, QString>{"smb://127.0.0.1/share", ""},
                                         {"quorvane-test://x", ""},
                                         {"smb://127.0.0.1/share", "target=\"_blank\""}}) {
            const QString link = Link(href, more);
            pane.SetBodyHtml(link);
            QVERIFY(written.wait(kLoadTimeoutMs));
            // The sign that the click was taken and refused: the engine's end
            // of the load to it, or its request for a window handled.
            LoadEnds ends(pane);
            int windows = 0;
            const QMetaObject::Connection counting =
                connect(pane.page(), &QWebEnginePage::newWindowRequested, this, [&] { ++windows; });
            QVERIFY(ClickUntil(pane, {40, 30},
                               [&] { return ends.ended.contains(QUrl(href)) || windows > 0; }));
            disconnect(counting);
            QVERIFY2(desktop.opened.isEmpty(), qPrintable(link));
            QCOMPARE(pane.url(), QUrl("about:blank"));
            QCOMPARE(Evaluate(pane, "document.body.innerHTML"), link);
        }
        for (const char* path : {"/followed", "/new-window"}) {
            const QString address = QString::fromStdString(server.Url(path));
            pane.SetBodyHtml(
                Link(address, path == std::string("/new-window") ? "target=\"_blank\"" : ""));
            QVERIFY(written.wait(kLoadTimeoutMs));
            QVERIFY(ClickUntil(pane, {40, 30}, [&] { return pane.url() == QUrl(address); }));
            pane.Navigate("about:blank");
            QTRY_COMPARE_WITH_TIMEOUT(pane.url(), QUrl("about:blank"), kLoadTimeoutMs);
        }
        QVERIFY(desktop.opened.isEmpty());
    }

    // The maker's page in the main pane may link to mail or a messenger:
    // such a click asks first, naming the address, and opens it only on yes;
    // a file is never opened, and nothing is asked about it.
    void mainPaneAsksBeforeHandingAnAddressToAnotherProgram() {
        Desktop desktop({"mailto", "file"});
        QStringList asked;
        QMessageBox::StandardButton answer = QMessageBox::No;
        platform::ScopedMessageBoxPresenter questions(
            [&](const platform::MessageBoxRequest& r) -> QMessageBox::StandardButton {
                asked << r.text;
                return r.buttons.testFlag(answer) ? answer : r.defaultButton;
            });
        RawHttpServer server;
        server.SetDefaultReply(RawHttpServer::Ok(
            (Link("mailto:mirelko@example.com", "", 0, 100) +
             Link("mailto:other@example.com", "target=_blank", 100, 100) +
             Link("file:///etc/passwd", "", 200, 80) + Link("#after", "", 280, 20))
                .toStdString()));
        platform::MainPane pane(nullptr);
        QVERIFY(Show(pane));
        const QUrl page(QString::fromStdString(server.Url("/AD.HTML")));
        QVERIFY(Load(pane, page.toString()));

        QVERIFY(ClickUntil(pane, {40, 50}, [&] { return asked.size() == 1; }));  // answered no
        QVERIFY(asked[0].contains(QString::fromUtf8("要用系统中的其他程序打开以下地址吗？")));
        QVERIFY(asked[0].contains("mailto:mirelko@example.com"));
        QVERIFY(desktop.opened.isEmpty());  // the answer is acted on as it comes

        answer = QMessageBox::Yes;
        QVERIFY(ClickUntil(pane, {40, 50}, [&] { return desktop.opened.size() == 1; }));
        QCOMPARE(desktop.opened, QList<QUrl>{QUrl("mailto:mirelko@example.com")});
        // One that asks for a window of its own.
        QVERIFY(ClickUntil(pane, {40, 150}, [&] { return desktop.opened.size() == 2; }));
        QCOMPARE(desktop.opened[1], QUrl("mailto:other@example.com"));
        QCOMPARE(asked.size(), 3);

        QVERIFY(ClickUntil(pane, {40, 240}, LinkFocused(pane, "file:///etc/passwd")));
        // A click after it, on a link within the page, is taken after it.
        QVERIFY(ClickUntil(pane, {40, 290}, [&] { return pane.url().fragment() == "after"; }));
        QCOMPARE(asked.size(), 3);
        QCOMPARE(desktop.opened.size(), 2);
        QCOMPARE(pane.url().adjusted(QUrl::RemoveFragment), page);
    }

    void refusesAnAddressThatIsNotOne() {
        platform::MainPane pane(nullptr);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, pane.Navigate("http://exa mple.com/"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, pane.Navigate(""));
    }
};

QUORVANE_QTEST_MAIN(WebEnginePaneTest)
#include "WebEnginePaneTest.moc"
