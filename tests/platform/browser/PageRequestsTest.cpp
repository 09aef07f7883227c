// What else a page may ask of the real panes, against pages served from
// loopback: its console stays off standard error, its feature requests are
// denied, and each pane's menu fits it.
#include "platform/browser/MainPane.h"
#include "platform/browser/ResultPane.h"
#include "support/PaneScript.h"
#include "support/QtTestMain.h"
#include "support/RawHttpServer.h"

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMenu>
#include <QSignalSpy>
#include <QWebEnginePage>

namespace {

// The visible actions of the menu a right-click pops up, closed afterwards;
// clicks again until one pops up, since a page just loaded may not take input
// yet.
QList<QAction*> RightClickMenu(platform::WebEnginePane& pane, QPoint at) {
    QMenu* menu = RightClick(pane, at);
    if (!menu) return {};
    QList<QAction*> actions;
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->isVisible()) actions << a;
    menu->close();
    return actions;
}

}  // namespace

class PageRequestsTest : public QObject {
    Q_OBJECT
private slots:
    // What a page writes to its console stays off standard error; turned on
    // for debugging, each message is cut short.
    void thePagesConsoleStaysOffStandardError_data() {
        QTest::addColumn<bool>("debugging");
        QTest::addColumn<int>("lines");  // how many of the page's lines are logged
        QTest::newRow("as shipped") << false << 0;
        QTest::newRow("debugging") << true << 40;
    }

    void thePagesConsoleStaysOffStandardError() {
        QFETCH(bool, debugging);
        QFETCH(int, lines);
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& m) { logged << m; });
        const auto restore = qScopeGuard([&] {
            qInstallMessageHandler(previous);
            QLoggingCategory::setFilterRules({});
        });
        if (debugging) QLoggingCategory::setFilterRules("quorvane.page.console.debug=true");
        RawHttpServer server;
        server.Route("/page", RawHttpServer::Ok(
                                  "<script>var line='flood'.repeat(20000);"
                                  "for(var i=0;i<20;i++){console.log(line);console.error(line);}"
                                  "document.title='done';</script>"));
        platform::MainPane pane(nullptr);  // the result pane runs no page scripts
        QVERIFY(ShowAndLoad(pane, QString::fromStdString(server.Url("/page"))));
        QTRY_COMPARE_WITH_TIMEOUT(pane.title(), QString("done"), kLoadTimeoutMs);
        qsizetype longest = 0;
        int pageLines = 0;
        for (const QString& m : logged)
            if (m.contains("floodflood")) {
                ++pageLines;
                longest = std::max(longest, m.size());
            }
        QCOMPARE(pageLines, lines);
        QVERIFY(longest < 1000);
    }

    // Every feature a page may ask for is denied at once, so its callbacks run.
    void featureRequestsAreDenied() {
        const char* page =
            R"(<button id=b style="position:absolute;left:0;top:0;width:400px;height:300px">go</button>
<script>
function put(name, value) { document.body.dataset[name] = value; }
function denied(name) { return function(e) {
  put(name, e && (e.name === 'NotAllowedError' || e.code === 1 || e.name === 'TypeError') ? 'denied'
                                                                  : 'other ' + (e && (e.name || e)));
}; }
document.onpointerlockerror = function() { put('pointer', 'denied'); };
document.getElementById('b').onclick = function() {
  navigator.geolocation.getCurrentPosition(function() { put('location', 'granted'); }, denied('location'));
  Notification.requestPermission().then(function(p) { put('notifications', p); });
  navigator.mediaDevices.getUserMedia({video: true}).then(function() { put('camera', 'granted'); }, denied('camera'));
  navigator.mediaDevices.getUserMedia({audio: true}).then(function() { put('microphone', 'granted'); }, denied('microphone'));
  navigator.mediaDevices.getDisplayMedia({video: true}).then(function() { put('screen', 'granted'); }, denied('screen'));
  navigator.clipboard.readText().then(function() { put('clipboard', 'granted'); }, denied('clipboard'));
  document.body.requestPointerLock();
  document.documentElement.requestFullscreen().then(function() { put('fullscreen', 'granted'); }, denied('fullscreen'));
};
</script>)";
        RawHttpServer server;
        server.Route("/page", RawHttpServer::Ok(page));
        platform::MainPane pane(nullptr);
        QVERIFY(ShowAndLoad(pane, QString::fromStdString(server.Url("/page"))));
        const QString answers = "JSON.stringify(document.body.dataset)";
        const QString all = R"({"location":"denied","notifications":"denied","camera":"denied",)"
                            R"("microphone":"denied","screen":"denied","clipboard":"denied",)"
                            R"("pointer":"denied","fullscreen":"denied"})";
        QVERIFY(ClickUntil(pane, {40, 30}, [&] { return Evaluate(pane, answers) != "{}"; }));
        QTRY_COMPARE_WITH_TIMEOUT(
            Evaluate(pane, "String(Object.keys(document.body.dataset).length)"), QString("8"),
            kLoadTimeoutMs);
        const QJsonObject got = QJsonDocument::fromJson(Evaluate(pane, answers).toUtf8()).object();
        QCOMPARE(got, QJsonDocument::fromJson(all.toUtf8()).object());
    }

    void contextMenusFitEachPane() {
        platform::ResultPane result(nullptr);
        QSignalSpy written(&result, &platform::ResultPane::bodyWritten);
        QVERIFY(ShowAndLoad(result, "about:blank"));
        result.SetBodyHtml(Link("http://127.0.0.1:9/x", "", 0, 150) +
                           "<p style=\"margin-top:200px\">text</p>");
        QVERIFY(written.wait(kLoadTimeoutMs));
        const auto ids = [](platform::WebEnginePane& pane, const QList<QAction*>& actions) {
            QList<QWebEnginePage::WebAction> found;
            for (QAction* a : actions)
                for (int id = 0; id < QWebEnginePage::WebActionCount; ++id)
                    if (pane.pageAction(QWebEnginePage::WebAction(id)) == a)
                        found << QWebEnginePage::WebAction(id);
            return found;
        };
        QCOMPARE(ids(result, RightClickMenu(result, {40, 50})),
                 (QList{QWebEnginePage::Copy, QWebEnginePage::SelectAll,
                        QWebEnginePage::CopyLinkToClipboard}));
        QCOMPARE(ids(result, RightClickMenu(result, {40, 250})),
                 (QList{QWebEnginePage::Copy, QWebEnginePage::SelectAll}));

        RawHttpServer server;
        platform::MainPane main(nullptr);
        QVERIFY(ShowAndLoad(main, QString::fromStdString(server.Url("/AD.HTML"))));
        const QList<QAction*> mainActions = RightClickMenu(main, {40, 50});
        const QList<QWebEnginePage::WebAction> mainMenu = ids(main, mainActions);
        QStringList texts;
        for (QAction* a : mainActions) texts << a->text();
        QVERIFY(texts.contains(QString::fromUtf8("打印…")));
        QVERIFY(texts.contains(QString::fromUtf8("另存为 PDF…")));
        QVERIFY(mainMenu.contains(QWebEnginePage::Reload));
        QVERIFY(!mainMenu.contains(QWebEnginePage::ViewSource));
    }
};

QUORVANE_QTEST_MAIN(PageRequestsTest)
#include "PageRequestsTest.moc"
