// The main pane as people read it, against pages served from loopback: find,
// zoom, print and save as PDF, and none of it while the pane is covered.
#include "platform/browser/Dialogs.h"
#include "platform/browser/FindBar.h"
#include "platform/browser/MainPane.h"
#include "support/AccessibilityEvents.h"
#include "support/ErrorBoxes.h"
#include "support/PaneScript.h"
#include "support/QtTestMain.h"
#include "support/RawHttpServer.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWheelEvent>

namespace {

const std::string kRates =
    "<title>Rates</title><p>USD 7.10</p><p>EUR 7.70</p><p>USD cash 7.05</p><p>usd spot</p>";

void Keys(platform::MainPane& pane, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : pane.focusProxy();
    QTest::keyClick(focus, key, modifiers);
}

// How many pixels of the pane are drawn in the yellow of a find match.
int YellowPixels(platform::MainPane& pane) {
    const QImage image = pane.grab().toImage();
    int yellow = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            yellow += c.red() > 230 && c.green() > 230 && c.blue() < 80;
        }
    return yellow;
}

// The text of a PDF file, as pdftotext reads it.
QString PdfText(const QString& path) {
    QProcess reader;
    reader.start("pdftotext", {path, "-"});
    if (!reader.waitForFinished(kLoadTimeoutMs)) return "<pdftotext did not finish>";
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// How much of the PDF's first page is dark, drawn small by pdftoppm: 0 for
// a blank page.
double DarkShare(const QString& path) {
    QProcess drawer;
    drawer.start("pdftoppm", {"-f", "1", "-l", "1", "-r", "20", "-gray", path});
    if (!drawer.waitForFinished(kLoadTimeoutMs)) return -1;
    const QByteArray pgm = drawer.readAllStandardOutput();
    // "P5\n<width> <height>\n255\n" and then a byte a pixel.
    const QList<QByteArray> header = pgm.left(64).split('\n');
    if (header.size() < 4 || header[0] != "P5") return -1;
    const qsizetype start = header[0].size() + header[1].size() + header[2].size() + 3;
    const QByteArray pixels = pgm.mid(start);
    if (pixels.isEmpty()) return -1;
    return double(std::count_if(pixels.begin(), pixels.end(),
                                [](char p) { return static_cast<unsigned char>(p) < 64; })) /
           double(pixels.size());
}

bool IsPdf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == "%PDF";
}

}  // namespace

class MainPaneToolsTest : public QObject {
    Q_OBJECT
private slots:
    // Matches are counted and stepped through both ways; Esc closes the bar
    // and clears the highlight; a missing word says so.
    void findsInThePage() {
        RawHttpServer server;
        server.Route("/rates", RawHttpServer::Ok(kRates));
        platform::MainPane pane(nullptr);
        QVERIFY(ShowAndLoad(pane, QString::fromStdString(server.Url("/rates"))));
        pane.focusProxy()->setFocus();
        platform::FindBar& bar = *pane.Finder();
        QVERIFY(!bar.isVisible());

        Keys(pane, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(bar.isVisible());
        QCOMPARE(bar.Field()->placeholderText(), QString::fromUtf8("查找"));
        QVERIFY(bar.Field()->hasFocus());
        QTest::keyClicks(bar.Field(), "usd");
        const auto status = [&] { return bar.Status()->text(); };
        QTRY_COMPARE_WITH_TIMEOUT(status(), QString::fromUtf8("第 1 项，共 3 项"), kLoadTimeoutMs);
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* shown;
        } steps[] = {
            {Qt::Key_Return, Qt::NoModifier, "第 2 项，共 3 项"},
            {Qt::Key_F3, Qt::NoModifier, "第 3 项，共 3 项"},
            {Qt::Key_Return, Qt::NoModifier, "第 1 项，共 3 项"},  // round again
            {Qt::Key_Return, Qt::ShiftModifier, "第 3 项，共 3 项"},
            {Qt::Key_F3, Qt::ShiftModifier, "第 2 项，共 3 项"},
        };
        // A screen reader says each count as it comes, the keys staying in
        // the field.
        AccessibilityEvents spoken;
        QVERIFY(AccessibilityEvents::Available());
        for (const auto& step : steps) {
            Keys(pane, step.key, step.modifiers);
            QTRY_COMPARE_WITH_TIMEOUT(status(), QString::fromUtf8(step.shown), kLoadTimeoutMs);
            QTRY_VERIFY(!spoken.Said().isEmpty());
            QCOMPARE(spoken.Said().last(), status());
            QVERIFY(bar.Field()->hasFocus());
        }
        QCOMPARE(spoken.Said().size(), qsizetype(std::size(steps)));
        QCOMPARE(bar.Field()->accessibleName(), QString::fromUtf8("查找内容"));
        // A screen reader finds the count: as the result's own text, and as
        // the description of the field the keys are in.
        QCOMPARE(QAccessible::queryAccessibleInterface(bar.Status())->text(QAccessible::Name),
                 status());
        QCOMPARE(QAccessible::queryAccessibleInterface(bar.Field())->text(QAccessible::Description),
                 status());

        // The matches are drawn yellow until Esc.
        QVERIFY(YellowPixels(pane) > 0);
        Keys(pane, Qt::Key_Escape);
        QVERIFY(!bar.isVisible());
        QCOMPARE(status(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(YellowPixels(pane), 0, kLoadTimeoutMs);
        Keys(pane, Qt::Key_F, Qt::ControlModifier);
        bar.Field()->setText("EUR");
        QTRY_COMPARE_WITH_TIMEOUT(status(), QString::fromUtf8("第 1 项，共 1 项"), kLoadTimeoutMs);
        bar.Field()->setText("JPY");
        QTRY_COMPARE_WITH_TIMEOUT(status(), QString::fromUtf8("没有找到"), kLoadTimeoutMs);
    }

    // The steps up to 200 % and down to 50 %, both bounds held, Ctrl+0 back
    // to 100 %, and the zoom kept on the next page.
    void zooms() {
        RawHttpServer server;
        server.Route("/rates", RawHttpServer::Ok(kRates));
        platform::MainPane pane(nullptr);
        QVERIFY(ShowAndLoad(pane, QString::fromStdString(server.Url("/rates"))));
        pane.focusProxy()->setFocus();
        // In per cent, as the engine keeps the factor to a few digits.
        const auto percent = [&] { return qRound(pane.zoomFactor() * 100); };
        QList<int> up, down;
        for (int i = 0; i < 7; ++i) {
            Keys(pane, Qt::Key_Equal, Qt::ControlModifier);
            up << percent();
        }
        QCOMPARE(up, (QList<int>{110, 125, 150, 175, 200, 200, 200}));
        Keys(pane, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(percent(), 100);
        for (int i = 0; i < 7; ++i) {
            Keys(pane, Qt::Key_Minus, Qt::ControlModifier);
            down << percent();
        }
        QCOMPARE(down, (QList<int>{90, 80, 75, 67, 50, 50, 50}));
        QWheelEvent wheel(QPointF(50, 50), pane.mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pane.focusProxy(), &wheel);
        QCOMPARE(percent(), 67);

        QVERIFY(Load(pane, QString::fromStdString(server.Url("/other"))));
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(pane, "String(Math.round(window.devicePixelRatio*100))"),
                                  QString("67"), kLoadTimeoutMs);
        QCOMPARE(percent(), 67);
    }

    // Ctrl+P on a page still loading: the print dialog (a test presenter that
    // prints to a file), then the page printed once it has loaded: a page
    // half black, where one printed too early would be blank.
    void printsThePageOnceLoaded() {
        RawHttpServer server;
        RawHttpServer::Reply held =
            RawHttpServer::Ok(kRates + "<div style=\"background:#000;height:600px\"></div>");
        held.held = true;
        server.Route("/rates", held);
        QTemporaryDir folder;
        const QString path = folder.filePath("printed.pdf");
        int asked = 0;
        platform::ScopedPrintPresenter dialog([&](const platform::PrintRequest& r) {
            ++asked;
            r.printer->setOutputFormat(QPrinter::PdfFormat);
            r.printer->setOutputFileName(path);
            return true;
        });
        platform::MainPane pane(nullptr);
        QVERIFY(Show(pane));
        QSignalSpy printed(&pane, &QWebEngineView::printFinished);
        pane.Navigate(QString::fromStdString(server.Url("/rates")));
        QTRY_VERIFY_WITH_TIMEOUT(!server.Requests().empty(), kLoadTimeoutMs);
        pane.focusProxy()->setFocus();
        Keys(pane, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(asked, 1);
        server.ReleaseHeld();
        QVERIFY(printed.wait(kLoadTimeoutMs));
        QCOMPARE(printed[0][0].toBool(), true);
        QVERIFY(IsPdf(path));
        QVERIFY(DarkShare(path) > 0.1);
    }

    // The PDF name a page's title proposes follows the rule of a download's
    // name: no hidden file, nothing invisible, no folder parts.
    void aPdfNameFromTheTitleIsAPlainFileName() {
        RawHttpServer server;
        server.SetDefaultReply(
            RawHttpServer::Ok("<title>.profile/\u202Erates</title><p>EUR 7.70</p><p>USD 7.10</p>"));
        QStringList proposed;
        platform::ScopedSaveFilePresenter where([&](const platform::SaveFileRequest& r) {
            proposed << r.proposedPath;
            return platform::SaveFileAnswer();
        });
        platform::MainPane pane(nullptr);
        QVERIFY(ShowAndLoad(pane, QString::fromStdString(server.Url("/page"))));
        QVERIFY(ChooseFromMenu(pane, {40, 50}, QString::fromUtf8("另存为 PDF…")));
        QTRY_COMPARE_WITH_TIMEOUT(proposed.size(), 1, kLoadTimeoutMs);
        QCOMPARE(QFileInfo(proposed[0]).fileName(),
                 "profile_rates " + QDate::currentDate().toString(Qt::ISODate) + ".pdf");
    }

    // Save as PDF, chosen from the page's menu, proposes the documents folder
    // and the name the window gives the quotation page, writes a PDF of the
    // page, and tells when the file cannot be written.
    void savesAsPdf() {
        RawHttpServer server;
        server.SetDefaultReply(RawHttpServer::Ok(kRates));
        QTemporaryDir folder;
        QString answer = folder.filePath("rates.pdf");
        QStringList proposed;
        platform::ScopedSaveFilePresenter where([&](const platform::SaveFileRequest& r) {
            proposed << r.proposedPath;
            return platform::SaveFileAnswer(answer);
        });
        ErrorBoxes boxes;
        platform::MainPane pane(nullptr);
        // The window names the quotation page's PDF.
        pane.SetToolRules({{}, [](const QUrl& page) -> std::optional<QString> {
                               if (!page.path().startsWith("/search/whpj/")) return std::nullopt;
                               return QString::fromUtf8("外汇牌价 2026-01-05.pdf");
                           }});
        QVERIFY(ShowAndLoad(pane, QString::fromStdString(server.Url(
                                      "/search/whpj/search.jsp?erectDate=2026-1-5&nothing=2026-1-5"
                                      "&pjname=0"))));
        QVERIFY(ChooseFromMenu(pane, {40, 50}, QString::fromUtf8("另存为 PDF…")));
        // The file takes its name only once it is whole.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(answer), kLoadTimeoutMs);
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(
            proposed,
            QStringList{QDir(documents).filePath(QString::fromUtf8("外汇牌价 2026-01-05.pdf"))});
        QVERIFY(IsPdf(answer));
        QVERIFY(PdfText(answer).contains("EUR 7.70"));
        QVERIFY(boxes.shown.isEmpty());
        // Written under a passing name, moved into place: nothing else is left.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"rates.pdf"});

        // A folder that takes no file is told before anything is written.
        answer = folder.filePath("no-such-folder/rates.pdf");
        QVERIFY(ChooseFromMenu(pane, {40, 50}, QString::fromUtf8("另存为 PDF…")));
        QTRY_COMPARE_WITH_TIMEOUT(boxes.shown.size(), 1, kLoadTimeoutMs);
        QVERIFY(boxes.shown[0].contains("no-such-folder"));
        QVERIFY(boxes.shown[0].contains("PDF"));
        QVERIFY(boxes.shown[0].contains(QString::fromUtf8("该文件夹不存在")));
    }

    // Under the converter panel the keys do nothing.
    void theKeysDoNothingWhileThePaneIsCovered() {
        RawHttpServer server;
        server.Route("/rates", RawHttpServer::Ok(kRates));
        int printAsked = 0;
        platform::ScopedPrintPresenter dialog([&](const platform::PrintRequest&) {
            ++printAsked;
            return false;
        });
        PaneUnderPanel view(false);
        platform::MainPane* pane = view.pane;
        QWidget* panel = view.panel;
        QVERIFY(QTest::qWaitForWindowExposed(&view.window));
        QVERIFY(Load(*pane, QString::fromStdString(server.Url("/rates"))));
        pane->focusProxy()->setFocus();
        const auto press = [&](Qt::Key key) {
            QTest::keyClick(pane->focusProxy(), key, Qt::ControlModifier);
        };

        panel->show();
        press(Qt::Key_F);
        press(Qt::Key_Equal);
        press(Qt::Key_P);
        QVERIFY(!pane->Finder()->isVisible());
        QCOMPARE(pane->zoomFactor(), 1.0);
        QCOMPARE(printAsked, 0);

        // The same keys act once the panel is gone: the check above can fail.
        panel->hide();
        press(Qt::Key_F);
        press(Qt::Key_Equal);
        press(Qt::Key_P);
        QVERIFY(pane->Finder()->isVisible());
        QCOMPARE(pane->zoomFactor(), 1.1);
        QCOMPARE(printAsked, 1);
    }
};

QUORVANE_QTEST_MAIN(MainPaneToolsTest)
#include "MainPaneToolsTest.moc"
