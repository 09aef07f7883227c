// The program on a machine whose web engine cannot run, in a mount namespace
// of the test's own (tests/support/in-own-mounts.sh): with /dev/shm
// read-only the engine cannot start, and the program runs on without it;
// with /dev/shm full at start the engine is not started either; once it
// runs, a /dev/shm that fills leaves it showing no document, and the user is
// told: the program's panes then stand in text until there is room again.
#include "Startup.h"
#include "Unit1.h"
#include "platform/browser/MainPane.h"
#include "platform/browser/NoEnginePane.h"
#include "platform/browser/PaneFactory.h"
#include "platform/browser/ResultPane.h"
#include "platform/browser/WebEngine.h"
#include "platform/http/CurlHttpClient.h"
#include "support/ErrorBoxes.h"
#include "support/PaneScript.h"
#include "support/QtTestMain.h"
#include "support/RawHttpServer.h"
#include "support/RealPane.h"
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

// The text pane that stands in for a program's pane; null when none does now.
platform::NoEnginePane* StandIn(platform::BrowserPane* pane) {
    auto* text = pane->Widget()->findChild<platform::NoEnginePane*>();
    return text && text->isVisible() ? text : nullptr;
}

// What the converter's reply comes to, as text.
const QStringList kResult = {QStringLiteral("100.00 CNY"), QStringLiteral("445.137 RUB")};

bool HoldsResult(const QString& text) {
    return std::all_of(kResult.begin(), kResult.end(),
                       [&](const QString& part) { return text.contains(part); });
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

    // Started with room, the program as /dev/shm fills: the day's quotation
    // and a conversion each stand in text that says why, the result in it,
    // until there is room again.
    void aSharedMemoryThatFillsGivesTextPanesUntilThereIsRoom() {
        if (!Have("full"))
            QSKIP("needs a /dev/shm of its own: run as root through in-own-mounts.sh");
        QVERIFY(QFile::remove(kFill));
        RawHttpServer pages;
        pages.Route("/AD.HTML", RawHttpServer::Ok("<title>ad</title><p>ad</p>"));
        pages.SetDefaultReply(RawHttpServer::Ok("<title>rates</title><p>rates</p>"));
        RawHttpServer converter;
        converter.SetDefaultReply(RawHttpServer::Ok(ReadTestData("converter-page.html")));
        forex::Settings settings = SettingsFor(converter);
        settings.MakerWebHost = pages.HostAndPort();
        settings.QuotationHost = pages.HostAndPort();
        ErrorBoxes boxes;
        Startup run(settings, platform::ProgramPanes(),
                    std::make_unique<platform::CurlHttpClient>());
        Tformmain& w = *run.MainWindow();
        w.ShowCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY_WITH_TIMEOUT(RealPane<platform::MainPane>(w.WebBrowser1), kLoadTimeoutMs);
        auto* page = RealPane<platform::MainPane>(w.WebBrowser1);
        QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("ad"), kLoadTimeoutMs);
        w.SpeedButton3Click();
        auto* result = RealPane<platform::ResultPane>(w.WebBrowser2);
        QVERIFY(result);
        QSignalSpy written(result, &platform::ResultPane::bodyWritten);
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QVERIFY(written.wait(kLoadTimeoutMs));

        QVERIFY(Fill(kFill));
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        platform::NoEnginePane* resultText = StandIn(w.WebBrowser2);
        QVERIFY(resultText && !result->isVisible());
        const QString text = resultText->toPlainText();
        QVERIFY2(text.startsWith(platform::NoEnginePane::kStarvedNotice) && HoldsResult(text),
                 qPrintable(text));
        w.SpeedButton1Click();
        platform::NoEnginePane* pageText = StandIn(w.WebBrowser1);
        QVERIFY(pageText && !page->isVisible());
        QCOMPARE(pageText->toPlainText(), platform::NoEnginePane::kStarvedNotice);
        QCOMPARE(boxes.shown, QStringList());

        // Room again: the next page and the next result show in the web
        // panes.
        QVERIFY(QFile::remove(kFill));
        w.SpeedButton1Click();
        QVERIFY(!StandIn(w.WebBrowser1) && page->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("rates"), kLoadTimeoutMs);
        w.SpeedButton3Click();
        written.clear();
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QVERIFY(!StandIn(w.WebBrowser2) && result->isVisible());
        QVERIFY(written.wait(kLoadTimeoutMs));
        const QString shown = Evaluate(*result, "document.body.innerText");
        QVERIFY2(HoldsResult(shown), qPrintable(shown));
        QCOMPARE(boxes.shown, QStringList());
    }

    // The main pane's render process ends with /dev/shm full: in place of
    // our page saying the page stopped (which would not show either), the
    // text pane says why, until a page asked for with room shows.
    void aRenderProcessEndingForWantOfMemoryLeavesThePageSayingWhy() {
        if (!Have("full"))
            QSKIP("needs a /dev/shm of its own: run as root through in-own-mounts.sh");
        QVERIFY(QFile::remove(kFill));
        RawHttpServer pages;
        pages.SetDefaultReply(RawHttpServer::Ok("<title>rates</title><p>rates</p>"));
        ErrorBoxes boxes;
        const std::unique_ptr<platform::MainBrowserPane> pane(
            platform::ProgramPanes().main(nullptr));
        QStringList told;
        pane->SetShownTold([&](const QString& title) { told << title; });
        pane->Widget()->resize(400, 300);
        pane->Widget()->show();
        QTRY_VERIFY_WITH_TIMEOUT(RealPane<platform::MainPane>(pane.get()), kLoadTimeoutMs);
        auto* page = RealPane<platform::MainPane>(pane.get());
        const QString address = QString::fromStdString(pages.Url("/"));
        pane->Navigate(address);
        QTRY_COMPARE_WITH_TIMEOUT(told, QStringList{"rates"}, kLoadTimeoutMs);

        QVERIFY(Fill(kFill));
        QVERIFY(KillRenderProcess(*page));
        platform::NoEnginePane* text = StandIn(pane.get());
        QVERIFY(text && !page->isVisible());
        QCOMPARE(text->toPlainText(), platform::NoEnginePane::kStarvedNotice);
        QCOMPARE(told, (QStringList{"rates", platform::NoEnginePane::kStarvedNotice}));

        QVERIFY(QFile::remove(kFill));
        pane->Navigate(address);
        QVERIFY(!StandIn(pane.get()) && page->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(told.size(), 3, kLoadTimeoutMs);
        QCOMPARE(told.last(), QStringLiteral("rates"));
        QCOMPARE(boxes.shown, QStringList());
    }

    // The result pane's render process ends: with /dev/shm full that is the
    // engine starved, and the result stands in text, with no box; with room
    // a fresh document shows it again, as for any other end.
    void aRenderProcessEndingForWantOfMemoryGivesTheResultAsText_data() {
        QTest::addColumn<bool>("full");
        QTest::newRow("/dev/shm full") << true;
        QTest::newRow("/dev/shm with room") << false;
    }
    void aRenderProcessEndingForWantOfMemoryGivesTheResultAsText() {
        if (!Have("full"))
            QSKIP("needs a /dev/shm of its own: run as root through in-own-mounts.sh");
        QFETCH(bool, full);
        QFile::remove(kFill);
        ErrorBoxes boxes;
        const std::unique_ptr<platform::ResultBrowserPane> pane(
            platform::ProgramPanes().result(nullptr));
        pane->Navigate("about:blank");
        pane->Widget()->resize(400, 300);
        pane->Widget()->show();
        auto* result = RealPane<platform::ResultPane>(pane.get());
        QVERIFY(result);
        QSignalSpy written(result, &platform::ResultPane::bodyWritten);
        const QString fragment = QString::fromStdString(ReadTestData("converter-fragment.html"));
        pane->SetBodyHtml(fragment);
        QVERIFY(written.wait(kLoadTimeoutMs));

        if (full) QVERIFY(Fill(kFill));
        written.clear();
        QVERIFY(KillRenderProcess(*result));
        if (full) {
            platform::NoEnginePane* text = StandIn(pane.get());
            QVERIFY(text && !result->isVisible());
            QVERIFY2(HoldsResult(text->toPlainText()), qPrintable(text->toPlainText()));
            QVERIFY(QFile::remove(kFill));
            pane->SetBodyHtml(fragment);  // the next conversion
        }
        QVERIFY(written.wait(kLoadTimeoutMs));
        QVERIFY(!StandIn(pane.get()) && result->isVisible());
        const QString shown = Evaluate(*result, "document.body.innerText");
        QVERIFY2(HoldsResult(shown), qPrintable(shown));
        QCOMPARE(boxes.shown, QStringList());
    }
};

QUORVANE_QTEST_MAIN(StarvedEngineTest)
#include "StarvedEngineTest.moc"
