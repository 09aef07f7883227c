// Certificates in the real main pane, against a TLS server of the test's
// own: only what the system's store vouches for shows, otherwise our page.
#include "platform/browser/MainPane.h"
#include "platform/browser/SystemTrust.h"
#include "support/PaneScript.h"
#include "support/QtTestMain.h"
#include "support/TestCertificates.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QTemporaryDir>

#include <optional>

namespace {

QByteArray TestData(const QString& name) {
    QFile file(QStringLiteral(QUORVANE_PLATFORM_TEST_DATA "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A TLS server of the test's own on loopback, which answers each request on
// a connection with the rates, and a main pane sent to it with a system
// store of the test's own.
struct TlsRates {
    // Serves with the certificate and key, the store holding the
    // authorities (none when empty); false when it cannot.
    bool Serve(const QSslCertificate& certificate, const QSslKey& key,
               const QByteArray& authorities) {
        const QString bundle = folder.filePath("ca-certificates.crt");  // none unless written
        QFile file(bundle);
        if (!folder.isValid() || certificate.isNull() || key.isNull() ||
            (!authorities.isEmpty() &&
             !(file.open(QIODevice::WriteOnly) && file.write(authorities) == authorities.size())))
            return false;
        file.close();
        store.emplace(bundle);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificate);
        tls.setPrivateKey(key);
        server.setSslConfiguration(tls);
        QObject::connect(&server, &QSslServer::pendingConnectionAvailable, &server, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    if (!socket->readAll().contains("\r\n\r\n")) return;
                    const QByteArray page = "<title>Rates</title><p>USD 7.10</p>";
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                        "Content-Length: " +
                        QByteArray::number(page.size()) + "\r\n\r\n" + page);
                });
        });
        if (!server.listen(QHostAddress::LocalHost)) return false;
        pane.Navigate(QString("https://127.0.0.1:%1/AD.HTML").arg(server.serverPort()));
        return true;
    }

    // Our page, naming the host, with no way past.
    void CheckOurPage() {
        QTRY_COMPARE_WITH_TIMEOUT(pane.title(), QString::fromUtf8("无法确认网站的身份"),
                                  kLoadTimeoutMs);
        QVERIFY(Body(pane).contains("127.0.0.1"));
        QVERIFY(!Body(pane).contains(QString::fromUtf8("请检查网络连接")));
        QCOMPARE(Evaluate(pane, "String(document.querySelectorAll('a,button,form').length)"),
                 QString("0"));
    }

    QTemporaryDir folder;
    std::optional<platform::ScopedSystemBundle> store;
    QSslServer server;
    platform::MainPane pane{nullptr};
};

}  // namespace

class CertificatesTest : public QObject {
    Q_OBJECT
private slots:
    // A certificate the engine does not trust shows only when its authority is
    // in the system's store (here the test's own store) and it is in date and
    // made out to the host; otherwise our page, naming the host, and no way
    // past. The engine keeps a certificate it was told to accept for the run:
    // the row that refuses the one the next test accepts comes first.
    void anUntrustedCertificateGetsOurPage_data() {
        QTest::addColumn<QString>("certificate");  // in the test's data
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("authorityInStore");
        QTest::newRow("not in the store") << "signed-for-127.0.0.1"
                                          << "signed.key" << false;
        QTest::newRow("self-signed") << "untrusted"
                                     << "untrusted.key" << true;
        QTest::newRow("in the store but expired") << "signed-expired"
                                                  << "signed.key" << true;
        QTest::newRow("in the store but for another host") << "signed-for-another-host"
                                                           << "signed.key" << true;
    }

    void anUntrustedCertificateGetsOurPage() {
        QFETCH(QString, certificate);
        QFETCH(QString, key);
        QFETCH(bool, authorityInStore);
        TlsRates run;
        QVERIFY(run.Serve(QSslCertificate(TestData(certificate + ".pem")),
                          QSslKey(TestData(key), QSsl::Rsa),
                          authorityInStore ? TestData("authority.pem") : QByteArray()));
        run.CheckOurPage();
    }

    void aCertificateOfAnAuthorityInTheStoreShows() {
        TlsRates run;
        QVERIFY(run.Serve(QSslCertificate(TestData("signed-for-127.0.0.1.pem")),
                          QSslKey(TestData("signed.key"), QSsl::Rsa), TestData("authority.pem")));
        QTRY_COMPARE_WITH_TIMEOUT(run.pane.title(), QString("Rates"), kLoadTimeoutMs);
    }

    void aCertificateInTheStoreButSignedWithSha1GetsOurPage() {
        const TestAuthority company;
        const Leaf leaf = company.Sign({"127.0.0.1", {"IP:127.0.0.1"}, Digest::Sha1});
        TlsRates run;
        QVERIFY(run.Serve(leaf.certificate, leaf.key, company.Bundle()));
        run.CheckOurPage();
    }
};

QUORVANE_QTEST_MAIN(CertificatesTest)
#include "CertificatesTest.moc"
