// Sign-in in the real main pane, against a loopback server that asks for a
// password, as the site or as the proxy: one dialog per request.
#include "platform/browser/Dialogs.h"
#include "platform/browser/MainPane.h"
#include "support/PaneScript.h"
#include "support/QtTestMain.h"
#include "support/RawHttpServer.h"

#include <QNetworkProxy>

class SignInTest : public QObject {
    Q_OBJECT
private slots:
    // One sign-in dialog per request for a password, before anything is
    // sent again; a cancel shows the server's own answer.
    void signIn_data() {
        QTest::addColumn<bool>("proxy");
        QTest::newRow("server 401") << false;
        QTest::newRow("proxy 407") << true;
    }

    void signIn() {
        QFETCH(bool, proxy);
        RawHttpServer server;
        const std::string target = proxy ? "http://rates.quorvane.test/" : "/secret";
        server.Route(target,
                     proxy ? RawHttpServer::Closing("HTTP/1.1 407 Proxy Authentication Required\r\n"
                                                    "Proxy-Authenticate: Basic realm=\"Gate\"\r\n"
                                                    "Content-Type: text/html\r\n",
                                                    "<p>the proxy's own answer</p>")
                           : RawHttpServer::Closing("HTTP/1.1 401 Unauthorized\r\n"
                                                    "WWW-Authenticate: Basic realm=\"Rates\"\r\n"
                                                    "Content-Type: text/html\r\n",
                                                    "<p>the server's own answer</p>"));
        const QNetworkProxy previous = QNetworkProxy::applicationProxy();
        const auto restore = qScopeGuard([&] { QNetworkProxy::setApplicationProxy(previous); });
        if (proxy)
            QNetworkProxy::setApplicationProxy(
                QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", server.Port()));

        QList<platform::SignInRequest> asked;
        QList<std::size_t> requestsWhenAsked;
        platform::ScopedSignInPresenter signIn(
            [&](const platform::SignInRequest& r) -> platform::SignInAnswer {
                asked << r;
                requestsWhenAsked << server.RequestsFor(target);
                if (asked.size() == 1) return platform::Credentials{"user", "pw"};
                return std::nullopt;
            });
        platform::MainPane pane(nullptr);
        QVERIFY(Show(pane));
        if (proxy) {
            // The engine takes up a new proxy setting on a later request.
            const std::string warm = "http://warm.quorvane.test/";
            for (int attempt = 0; attempt < 10 && server.RequestsFor(warm) == 0; ++attempt) {
                QVERIFY(Load(pane, QString::fromStdString(warm)));
            }
            QCOMPARE(server.RequestsFor(warm), 1u);
        }
        pane.Navigate(QString::fromStdString(proxy ? target : server.Url(target)));
        QTRY_VERIFY_WITH_TIMEOUT(
            Body(pane).contains(proxy ? "the proxy's own answer" : "the server's own answer"),
            kLoadTimeoutMs);
        QCOMPARE(asked.size(), 2);  // the first answer was refused, the second cancelled
        QCOMPARE(requestsWhenAsked, (QList<std::size_t>{1, 2}));
        QCOMPARE(server.RequestsFor(target), 2u);
        QCOMPARE(asked[0].proxy, proxy);
        QCOMPARE(asked[0].host, QString("127.0.0.1"));
        QCOMPARE(asked[0].realm, QString(proxy ? "Gate" : "Rates"));
        const std::string header =
            proxy ? "Proxy-Authorization: Basic dXNlcjpwdw==" : "Authorization: Basic dXNlcjpwdw==";
        // The target's first request goes without the answer, the one after
        // the dialog with it. (The engine keeps a proxy's answer for the run
        // and may send it with the warm-up page's later requests too.)
        QList<bool> answered;
        for (const std::string& r : server.Requests())
            if (r.rfind("GET " + target + " ", 0) == 0) answered << (r.find(header) != r.npos);
        QCOMPARE(answered, (QList<bool>{false, true}));
        QVERIFY(!Body(pane).contains(QString::fromUtf8("请检查网络连接")));
    }
};

QUORVANE_QTEST_MAIN(SignInTest)
#include "SignInTest.moc"
