// Downloads from the real main pane, against pages served from loopback:
// saved whole where the user says under the server's name made plain, or
// nothing left, and what they leave in the program goes once they end.
#include "platform/browser/Dialogs.h"
#include "platform/browser/MainPane.h"
#include "support/ErrorBoxes.h"
#include "support/PaneScript.h"
#include "support/QtTestMain.h"
#include "support/RawHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <optional>

namespace {

constexpr char kRatesPdf[] = "%PDF-1.4\n% the day's rates\n%%EOF\n";

// How the downloads a page asks for end.
enum class DownloadEnd { Refused, CancelledInTheBox, Saved, BrokenOff };

// A download whose connection closes long before the length it gave.
RawHttpServer::Reply BrokenOff() {
    return RawHttpServer::AsIs(
        "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
        "Content-Disposition: attachment; filename=\"broken.bin\"\r\n"
        "Content-Length: 100000\r\n\r\nonly a little");
}

}  // namespace

// A download from the main pane: a page with the link, the server's replies
// (/named with the disposition given), and a folder of the test's where the
// user saves under the proposed name, or cancels.
struct DownloadRun {
    DownloadRun(const QByteArray& disposition, bool cancel) {
        server.Route("/rates.pdf",
                     RawHttpServer::Closing("HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\n",
                                            kRatesPdf));
        server.Route("/rates", RawHttpServer::CsvAttachment());
        server.Route("/named",
                     RawHttpServer::Closing("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                                            "Content-Disposition: " +
                                                disposition.toStdString() + "\r\n",
                                            "USD,7.10\n"));
        server.Route("/broken", BrokenOff());
        QDir(home.path()).mkdir("folder");
        folder = home.filePath("folder");
        where.emplace(
            [this, cancel](const platform::SaveFileRequest& r) -> platform::SaveFileAnswer {
                proposals << r.proposedPath;
                if (cancel) return std::nullopt;
                return QDir(folder).filePath(QFileInfo(r.proposedPath).fileName());
            });
    }

    // Loads the page and clicks its link; true once the user was asked where
    // to save, once.
    bool Click(const QString& link) {
        return Open(link) && ClickUntil(pane, {40, 30}, [&] { return !proposals.isEmpty(); }) &&
               AskedOnce();
    }
    // Loads the page and saves it, as the menu does; true as above.
    bool SavePage() {
        if (!Open("")) return false;
        pane.triggerPageAction(QWebEnginePage::SavePage);
        return AskedOnce();
    }
    // The file saved under the name proposed, alone in the folder, holds
    // the content; no box was shown.
    void CheckSaved(const QString& proposed, const QByteArray& content) {
        QCOMPARE(proposals[0], InDownloads(proposed));
        QTRY_COMPARE_WITH_TIMEOUT(FilesIn(folder), QStringList{proposed}, kLoadTimeoutMs);
        QCOMPARE(FilesIn(home.path()), QStringList());  // nothing beside the folder
        QFile file(QDir(folder).filePath(proposed));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains(content));
        QVERIFY(boxes.shown.isEmpty());
    }

    bool Open(const QString& link) {
        server.Route("/page", RawHttpServer::Ok("<title>Rates</title><p>USD 7.10</p>" +
                                                Link(link).toStdString()));
        return QFileInfo(folder).isDir() &&
               ShowAndLoad(pane, QString::fromStdString(server.Url("/page")));
    }
    bool AskedOnce() {
        return QTest::qWaitFor([&] { return proposals.size() == 1; }, kLoadTimeoutMs);
    }

    static QString InDownloads(const QString& name) {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
            .filePath(name);
    }
    static QStringList FilesIn(const QString& path) {
        return QDir(path).entryList(QDir::Files | QDir::Hidden);
    }

    RawHttpServer server;
    QTemporaryDir home;
    QString folder;
    QStringList proposals;
    std::optional<platform::ScopedSaveFilePresenter> where;
    ErrorBoxes boxes;
    platform::MainPane pane{nullptr};
};

class PageDownloadsTest : public QObject {
    Q_OBJECT
private slots:
    // Downloads from the main pane go where the user says, whole or not at
    // all, under the server's name made plain.
    void downloadsAreSavedWhole_data() {
        QTest::addColumn<QString>("link");            // the page's link
        QTest::addColumn<QByteArray>("disposition");  // the server's, for /named
        QTest::addColumn<QString>("proposed");        // the file name proposed
        QTest::addColumn<QByteArray>("content");      // what the file saved holds
        const QByteArray csv = "USD,7.10\n";
        QTest::newRow("pdf link") << "/rates.pdf" << QByteArray() << "rates.pdf"
                                  << QByteArray(kRatesPdf);
        QTest::newRow("attachment") << "/rates" << QByteArray() << "rates.csv" << csv;
        const auto named = [&](const char* row, const QByteArray& disposition,
                               const QString& proposed) {
            QTest::newRow(row) << "/named" << disposition << proposed << csv;
        };
        named("../x", "attachment; filename*=UTF-8''..%2Fx", "x");
        named("parent of a hidden file", "attachment; filename*=UTF-8''..%2F.bash_aliases",
              "bash_aliases");
        named("/abs", "attachment; filename=\"/abs\"", "abs");
        named(".x", "attachment; filename=\".x\"", "x");
        named("control and direction characters",
              "attachment; filename*=UTF-8''a%07b%E2%80%AEtxt.exe", "abtxt.exe");
        const QString longName = QString(78, QChar(0x6C47)) + "ab.txt";  // 240 bytes
        named("240-byte name", "attachment; filename*=UTF-8''" + QUrl::toPercentEncoding(longName),
              longName);
        const QString tooLong = QString(90, QChar(0x6C47)) + ".txt";  // 274 bytes
        named("274-byte name", "attachment; filename*=UTF-8''" + QUrl::toPercentEncoding(tooLong),
              QString(83, QChar(0x6C47)) + ".txt");
    }

    void downloadsAreSavedWhole() {
        QFETCH(QString, link);
        QFETCH(QByteArray, disposition);
        QFETCH(QString, proposed);
        QFETCH(QByteArray, content);
        DownloadRun run(disposition, false);
        QVERIFY(run.Click(link));
        run.CheckSaved(proposed, content);
    }

    void theSavedPageIsSavedWhole() {
        DownloadRun run({}, false);
        QVERIFY(run.SavePage());
        run.CheckSaved("Rates.mhtml", "USD 7.10");
    }

    void aCancelledDownloadLeavesNothing() {
        DownloadRun run({}, true);
        QVERIFY(run.Click("/rates"));
        QCOMPARE(run.proposals[0], run.InDownloads("rates.csv"));
        QCOMPARE(run.FilesIn(run.folder), QStringList());
    }

    // Told in a box, with nothing of it left in the folder.
    void aDownloadBrokenOffLeavesNothing() {
        DownloadRun run({}, false);
        QVERIFY(run.Click("/broken"));
        QCOMPARE(run.proposals[0], run.InDownloads("broken.bin"));
        QTRY_COMPARE_WITH_TIMEOUT(run.boxes.shown.size(), 1, kLoadTimeoutMs);
        QVERIFY(run.boxes.shown[0].contains("broken.bin"));
        QVERIFY2(run.boxes.shown[0].contains(QString::fromUtf8("网络连接中断")),
                 qPrintable(run.boxes.shown[0]));
        // The engine deletes its partial file on a thread of its own once it
        // has the cancel, which may be after the box.
        QTRY_COMPARE_WITH_TIMEOUT(run.FilesIn(run.folder), QStringList(), kLoadTimeoutMs);
        QCOMPARE(run.proposals.size(), 1);  // asked once, whatever the engine tried again
    }

    // What a download leaves in the program goes once it has ended, however
    // many a page asks for: no request of the engine's stays with the page's
    // profile (which lives as long as the pane), and no progress box. The
    // page's own are refused with the pane covered; the others come one a
    // click, each with its box.
    void whatDownloadsLeaveGoes_data() {
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("count");
        QTest::newRow("refused") << int(DownloadEnd::Refused) << 300;
        QTest::newRow("cancelled in the box") << int(DownloadEnd::CancelledInTheBox) << 30;
        QTest::newRow("saved") << int(DownloadEnd::Saved) << 30;
        QTest::newRow("broken off") << int(DownloadEnd::BrokenOff) << 10;
    }

    void whatDownloadsLeaveGoes() {
        QFETCH(int, end);
        QFETCH(int, count);
        const DownloadEnd how = DownloadEnd(end);
        RawHttpServer server;
        // Each of the page's own frames asks for a download of its own.
        const std::string frames =
            "<body><script>var n=0;function next(){var f=document.createElement('iframe');"
            "f.style.display='none';f.src='/dl?'+n;document.body.appendChild(f);"
            "if(++n<" +
            std::to_string(count) + ")setTimeout(next,5);}next();</script></body>";
        server.Route(
            "/page",
            RawHttpServer::Ok(how == DownloadEnd::Refused ? frames : Link("/dl").toStdString()));
        server.SetDefaultReply(how == DownloadEnd::BrokenOff ? BrokenOff()
                                                             : RawHttpServer::CsvAttachment());
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        int asked = 0;
        platform::ScopedSaveFilePresenter where(
            [&](const platform::SaveFileRequest&) -> platform::SaveFileAnswer {
                ++asked;
                if (how == DownloadEnd::CancelledInTheBox) return std::nullopt;
                return folder.filePath(QString("rates %1.csv").arg(asked));
            });
        ErrorBoxes boxes;
        PaneUnderPanel view(how == DownloadEnd::Refused);
        QWebEngineProfile* profile = view.pane->page()->profile();
        int requested = 0;
        const QMetaObject::Connection watching =
            connect(profile, &QWebEngineProfile::downloadRequested, this, [&] { ++requested; });
        const auto stopWatching = qScopeGuard([&] { disconnect(watching); });
        const auto kept = [&] {
            return profile->findChildren<QWebEngineDownloadRequest*>().size() +
                   view.window.findChildren<QProgressDialog*>().size();
        };
        QVERIFY(QTest::qWaitForWindowExposed(&view.window));
        QVERIFY(Load(*view.pane, QString::fromStdString(server.Url("/page"))));
        if (how == DownloadEnd::Refused) {
            // Said when a frame's download does not come: which the server
            // was never asked for.
            const auto unasked = [&] {
                QStringList missing;
                for (int n = 0; n < count; ++n)
                    if (server.RequestsFor("/dl?" + std::to_string(n)) == 0)
                        missing << QString::number(n);
                return QString("%1 of %2 downloads came; the server was not asked for /dl?%3")
                    .arg(requested)
                    .arg(count)
                    .arg(missing.join(","));
            };
            QTRY_VERIFY2_WITH_TIMEOUT(requested == count, qPrintable(unasked()), kLoadTimeoutMs);
            QCOMPARE(asked, 0);
        } else {
            for (int i = 0; i < count; ++i) {
                QVERIFY2(ClickUntil(*view.pane, {40, 30}, [&] { return asked == i + 1; }),
                         qPrintable(QString("download %1").arg(i)));
                // The engine restarts a broken-off download a few times before
                // it gives up. Of two restarted at one moment it may drop one's
                // request and neither ask again nor end it, which leaves it in
                // progress (its box up) until the user cancels; a bare view of
                // the engine does the same. So each ends before the next.
                if (how == DownloadEnd::BrokenOff)
                    QTRY_COMPARE_WITH_TIMEOUT(boxes.shown.size(), i + 1, kLoadTimeoutMs);
            }
        }
        QStringList saved;
        for (int i = 1; i <= count; ++i) saved << QString("rates %1.csv").arg(i);
        saved.sort();
        const auto files = [&] {
            return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        };
        if (how == DownloadEnd::Saved) QTRY_COMPARE_WITH_TIMEOUT(files(), saved, kLoadTimeoutMs);
        if (how == DownloadEnd::BrokenOff)
            QTRY_COMPARE_WITH_TIMEOUT(boxes.shown.size(), count, kLoadTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(kept(), 0, kLoadTimeoutMs);
        // What went took nothing of what was saved with it.
        QCOMPARE(files(), how == DownloadEnd::Saved ? saved : QStringList());
    }

    // Two downloads of one name, both named before either ends: the first
    // takes the name, the second the next free one; with the user's word a
    // file of the name is replaced.
    void aNameTakenAfterTheDialogIsNotReplaced_data() {
        QTest::addColumn<bool>("thereBefore");  // a file of the name is there as the user chooses
        QTest::addColumn<QStringList>("files");
        QTest::newRow("taken after the dialog")
            << false << QStringList{"rates (1).csv", "rates.csv"};
        QTest::newRow("there before: replaced") << true << QStringList{"rates.csv"};
    }

    void aNameTakenAfterTheDialogIsNotReplaced() {
        QFETCH(bool, thereBefore);
        QFETCH(QStringList, files);
        RawHttpServer server;
        const auto rates = [](const std::string& body) {
            RawHttpServer::Reply r = RawHttpServer::CsvAttachment(body);
            // The headers and the first byte come at once, the rest when let go.
            r.held = true;
            r.sentBeforeHold = r.bytes.find("\r\n\r\n") + 5;
            return r;
        };
        server.Route("/a", rates("A\n"));
        server.Route("/b", rates("B\n"));
        server.Route("/page", RawHttpServer::Ok(Link("/a", "", 0, 150).toStdString() +
                                                Link("/b", "", 150, 150).toStdString()));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString target = folder.filePath("rates.csv");
        if (thereBefore) {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old\n") == 4);
        }
        int asked = 0;
        platform::ScopedSaveFilePresenter where([&](const platform::SaveFileRequest&) {
            ++asked;
            return platform::SaveFileAnswer(target);
        });
        ErrorBoxes boxes;
        platform::MainPane pane(nullptr);
        QVERIFY(ShowAndLoad(pane, QString::fromStdString(server.Url("/page"))));
        QVERIFY(ClickUntil(pane, {40, 30}, [&] { return asked == 1; }));
        QVERIFY(ClickUntil(pane, {40, 200}, [&] { return asked == 2; }));
        server.ReleaseHeld();  // both named before either may end
        const auto visible = [&] {
            QStringList names = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
            names.sort();
            return names;
        };
        QTRY_COMPARE_WITH_TIMEOUT(visible(), files, kLoadTimeoutMs);
        QStringList contents;
        for (const QString& name : files) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            contents << QString::fromUtf8(file.readAll());
        }
        contents.sort();
        if (thereBefore)  // the user agreed twice: the download that ended last is there
            QVERIFY(contents == QStringList{"A\n"} || contents == QStringList{"B\n"});
        else
            QCOMPARE(contents, (QStringList{"A\n", "B\n"}));
        QVERIFY(boxes.shown.isEmpty());
    }
};

QUORVANE_QTEST_MAIN(PageDownloadsTest)
#include "PageDownloadsTest.moc"
