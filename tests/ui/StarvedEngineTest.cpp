// The program on a machine whose web engine cannot run, in a mount namespace
// of the test's own (tests/support/in-own-mounts.sh): with /dev/shm
// read-only the engine cannot start, and the program runs on without it;
// with /dev/shm full at start the engine is not started either; once it
// runs, a /dev/shm that fills leaves it showing no document, and the user is
// told.
#include "Startup.h"
#include "Unit1.h"
#include "platform/browser/MainPane.h"
#include "platform/browser/NoEnginePane.h"
#include "platform/browser/PaneFactory.h"
#include "platform/browser/WebEngine.h"
#include "platform/http/CurlHttpClient.h"
#include "support/ErrorBoxes.h"
#include "support/PaneScript.h"
#include "support/QtTestMain.h"
#include "support/RawHttpServer.h"
#include "support/TestData.h"

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

forex::Settings SettingsFor(const RawHttpServer& converter) {
    forex::Settings s = forex::BuiltInSettings();
    s.MakerWebHost = converter.HostAndPort();
    s.ConverterHost = converter.HostAndPort();
    s.ConverterDomain = "xe.com";
    return s;
}

// Where in-own-mounts.sh fills /dev/shm.
const QString kFill = QStringLiteral("/dev/shm/fill");

// Writes a file until its folder takes no more.
bool Fill(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray block(4096, 'x');
    while (file.write(block) == block.size() && file.flush()) {
    }
    return file.error() != QFileDevice::NoError;
}

}  // namespace

class StarvedEngineTest : public QObject {
    Q_OBJECT
    static bool Have(const char* sharedMemory) {
        return qEnvironmentVariable("QUORVANE_SHARED_MEMORY") == QLatin1String(sharedMemory);
    }

private slots:
    void withoutTheEngineTheConverterShowsItsResultAsText() {
        if (!Have("read-only"))
            QSKIP("needs a /dev/shm of its own: run as root through in-own-mounts.sh");
        QVERIFY(!platform::WebEngineCanStart());
        RawHttpServer converter;
        converter.Queue(RawHttpServer::Ok(ReadTestData("converter-page.html")));
        ErrorBoxes boxes;
        Startup run(SettingsFor(converter), platform::ProgramPanes(),
                    std::make_unique<platform::CurlHttpClient>());
        Tformmain& w = *run.MainWindow();
        w.ShowCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE_WITH_TIMEOUT(w.findChildren<platform::NoEnginePane*>().size(), 1,
                                  kLoadTimeoutMs);  // the main pane, made once it shows
        QCOMPARE(w.findChildren<platform::NoEnginePane*>()[0]->toPlainText(),
                 platform::NoEnginePane::kNotice);

        w.SpeedButton3Click();
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QCOMPARE(boxes.shown, QStringList());
        const auto panes = w.findChildren<platform::NoEnginePane*>();
        QCOMPARE(panes.size(), 2);
        const auto result = std::find_if(panes.begin(), panes.end(), [](auto* pane) {
            return pane->toPlainText().contains(QString::fromUtf8("Mirelko专用货币换算器"));
        });
        QVERIFY(result != panes.end());
        QVERIFY((*result)->isVisible());
        const QString text = (*result)->toPlainText();
        QVERIFY(text.startsWith(platform::NoEnginePane::kNotice));
        QVERIFY2(text.contains("100.00 CNY") && text.contains("445.137 RUB"), qPrintable(text));
        // Only the conversion was asked for: neither pane loads a page, nor
        // anything the result names.
        QCOMPARE(converter.Requests().size(), std::size_t(1));
    }

    // Full at start: the panes are the ones without the engine.
    void aFullSharedMemoryKeepsTheEngineOff() {
        if (!Have("full"))
            QSKIP("needs a /dev/shm of its own: run as root through in-own-mounts.sh");
        QVERIFY(!platform::WebEngineCanStart());
        const std::unique_ptr<platform::MainBrowserPane> pane(platform::RealPanes().main(nullptr));
        QVERIFY(dynamic_cast<platform::NoEnginePane*>(pane.get()));
    }

    // Started with room, the engine starves as /dev/shm fills.
    void aSharedMemoryThatFillsIsToldOnceUntilADocumentShows() {
        if (!Have("full"))
            QSKIP("needs a /dev/shm of its own: run as root through in-own-mounts.sh");
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QSKIP("Qt 6.8's engine ends the program when its shared memory runs out under it");
#endif
        QVERIFY(QFile::remove(kFill));
        RawHttpServer server;
        ErrorBoxes boxes;
        platform::MainPane pane(nullptr);
        pane.resize(400, 300);
        pane.show();
        const QString address = QString::fromStdString("http://" + server.HostAndPort() + "/");
        std::optional<bool> shown;   // how the last load of the address ended
        int error = 0;               // and with which error
        bool documentShown = false;  // any document
        connect(pane.page(), &QWebEnginePage::loadingChanged, this, [&](const auto& info) {
            documentShown |= info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
            // (Our page saying the address cannot be opened fails as well.)
            if (info.url() == QUrl(address) &&
                info.status() != QWebEngineLoadingInfo::LoadStartedStatus) {
                shown = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
                error = info.errorCode();
            }
        });
        QVERIFY(Fill(kFill));
        const auto load = [&] {
            shown.reset();
            server.Queue(RawHttpServer::Ok("<p>rates</p>"));
            pane.Navigate(address);
            QTRY_VERIFY_WITH_TIMEOUT(shown.has_value(), kLoadTimeoutMs);
            // The pane queues its box as the load ends: a call queued after
            // it comes after the box.
            bool after = false;
            const auto mark = [&] { after = true; };
            QMetaObject::invokeMethod(this, mark, Qt::QueuedConnection);
            QTRY_VERIFY_WITH_TIMEOUT(after, kLoadTimeoutMs);
        };
        const QString told =
            QString::fromUtf8("网页窗格无法显示网页：系统的共享内存（/dev/shm）或内存不足.");

        load();
        QCOMPARE(shown, false);
        QCOMPARE(error, -12);  // net::ERR_INSUFFICIENT_RESOURCES
        QCOMPARE(boxes.shown, QStringList{told});
        load();
        QCOMPARE(shown, false);
        QCOMPARE(error, -12);                      // net::ERR_INSUFFICIENT_RESOURCES
        QCOMPARE(boxes.shown, QStringList{told});  // once

        // With room again a document shows: the page, or (the engine keeps
        // failing the address) our page saying it cannot be opened.
        QVERIFY(QFile::remove(kFill));
        documentShown = false;
        load();
        QTRY_VERIFY_WITH_TIMEOUT(documentShown, kLoadTimeoutMs);
        QCOMPARE(boxes.shown, QStringList{told});
        QVERIFY(Fill(kFill));
        load();
        QCOMPARE(shown, false);
        QCOMPARE(error, -12);  // net::ERR_INSUFFICIENT_RESOURCES
        QCOMPARE(boxes.shown, (QStringList{told, told}));
    }
};

QUORVANE_QTEST_MAIN(StarvedEngineTest)
#include "StarvedEngineTest.moc"
