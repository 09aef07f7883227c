// A download that a page of the real main pane asks for as it goes, against
// pages served from loopback: refused quietly, nothing saved.
#include "platform/browser/Dialogs.h"
#include "platform/browser/MainPane.h"
#include "support/PaneScript.h"
#include "support/QtTestMain.h"
#include "support/RawHttpServer.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebEnginePage>

#include <functional>

namespace {

// The ways a page starts the download it leaves behind as it reloads, by
// name.
void StartRows(const std::function<void(const char* name, const QString& start)>& rows) {
    rows("hidden frame",
         "var f=document.createElement('iframe');f.style.display='none';f.src='/dl';"
         "document.body.appendChild(f);");
    rows("download link",
         "var a=document.createElement('a');a.href='/dl';a.download='';"
         "document.body.appendChild(a);a.click();");
}

// A download whose first byte comes at once and the rest never: the engine
// lets its connection go once it has done with the download, refused or
// dropped with the frame that asked (the reply says it closes, so the engine
// keeps no use of its own for the connection).
RawHttpServer::Reply HeldDownload() {
    RawHttpServer::Reply r = RawHttpServer::Closing(
        "HTTP/1.1 200 OK\r\nContent-Type: text/csv\r\n"
        "Content-Disposition: attachment; filename=\"rates.csv\"\r\n",
        std::string(100000, '1'));
    r.held = true;
    r.sentBeforeHold = r.bytes.find("\r\n\r\n") + 5;
    return r;
}

// Rounds of a page that starts a download and then runs a script, each the
// program's own navigation in a main pane of its own. The server tells the
// documents apart: the first of a round starts the download, any after it
// (the page reloaded) is titled "reloaded". The user saves in a folder of the
// test's, or cancels; a download the user does not save is held.
struct DownloadingPage {
    DownloadingPage(const QString& start, const std::string& then, bool stillLoading, bool save)
        : first(RawHttpServer::Closing(
              "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nCache-Control: no-store\r\n",
              std::string(stillLoading ? "<img src=\"/never.png\">" : "") +
                  "<p>rates</p><script>setTimeout(function(){" + start.toStdString() + then +
                  "},0);</script>")),
          save(save) {
        server.Route("/never.png", RawHttpServer::Silent());
        server.SetDefaultReply(RawHttpServer::Closing(
            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nCache-Control: no-store\r\n",
            "<p>rates</p><script>document.title='reloaded';</script>"));
        server.Route(
            "/favicon.ico",
            RawHttpServer::Closing("HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\n", ""));
        server.Route("/dl", save ? RawHttpServer::CsvAttachment() : HeldDownload());
    }
    // Starts a round in the pane; false when the pane did not show.
    bool Round(platform::MainPane& pane) {
        pagesBefore = server.RequestsFor("/page");
        server.Queue(first);
        if (!folder.isValid() || !Show(pane)) return false;
        pane.Navigate(QString::fromStdString(server.Url("/page")));
        return true;
    }
    // No box came of a page gone or going, and the downloads folder is as
    // it was.
    void CheckNoneFromAGonePage() {
        QCOMPARE(fromAGonePage, 0);
        QCOMPARE(QDir(downloads).entryList(QDir::Files | QDir::Hidden), downloadsBefore);
    }

    const RawHttpServer::Reply first;
    const bool save;
    RawHttpServer server;
    QTemporaryDir folder;
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QStringList downloadsBefore = QDir(downloads).entryList(QDir::Files | QDir::Hidden);
    // A box is of a page gone or going once the server has been asked for
    // the page again: the engine starts a reload before it asks for it.
    std::size_t pagesBefore = 0;
    int asked = 0;
    int fromAGonePage = 0;
    platform::ScopedSaveFilePresenter where{
        [this](const platform::SaveFileRequest&) -> platform::SaveFileAnswer {
            ++asked;
            fromAGonePage += server.RequestsFor("/page") > pagesBefore + 1;
            if (!save) return std::nullopt;
            return folder.filePath("rates.csv");
        }};
};

}  // namespace

class GonePageDownloadsTest : public QObject {
    Q_OBJECT
private slots:
    // A page that starts a download and reloads at once, or soon after, leaves
    // the download without its page (the engine has none for it once the frame
    // that asked has gone): the program stays up, no box comes from a page that
    // has gone or is going, nothing is saved. A page still loading (a picture
    // that never comes; a busy machine's late load event) reloads within its
    // own load, which the engine does not start anew. Each round's pane goes
    // once the engine has let go of every download the server was asked for:
    // a pane whose profile went while the engine was still setting up a
    // download brought down a thread of the engine's now and then (Qt
    // WebEngine 6.4 on a busy machine); the program's panes live as long as
    // the program.
    void aDownloadOfAGonePageIsRefusedQuietly_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("reloadAfterMs");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<bool>("stillLoading");  // the page's own load has not ended
        StartRows([](const char* name, const QString& start) {
            for (const int ms : {0, 50, 300})
                QTest::addRow("%s, reload after %d ms", name, ms) << start << ms << 20 << false;
            QTest::addRow("%s, reload while the page loads", name) << start << 0 << 5 << true;
        });
    }

    void aDownloadOfAGonePageIsRefusedQuietly() {
        QFETCH(QString, start);
        QFETCH(int, reloadAfterMs);
        QFETCH(int, rounds);
        QFETCH(bool, stillLoading);
        const std::string then = reloadAfterMs == 0 ? "location.reload();"
                                                    : "setTimeout(function(){location.reload();}," +
                                                          std::to_string(reloadAfterMs) + ");";
        DownloadingPage run(start, then, stillLoading, false);
        int reloadsShown = 0;
        for (int round = 0; round < rounds; ++round) {
            platform::MainPane pane(nullptr);
            QVERIFY(run.Round(pane));
            // Said when the round does not end: what the server was asked
            // and what the pane shows.
            const auto seen = [&] {
                QStringList lines;
                for (const std::string& r : run.server.Requests())
                    lines << QString::fromStdString(r.substr(0, r.find("\r\n")));
                return QString("round %1: %2; the pane shows %3 \"%4\"%5")
                    .arg(round)
                    .arg(lines.join(", "), pane.url().toString(), pane.title(),
                         pane.page()->isLoading() ? ", loading" : "");
            };
            // The round is over once the reloaded document shows, or, where
            // the engine itself failed the reload (net::ERR_FAILED, seen
            // now and then on a busy machine), our page for its address.
            QTRY_VERIFY2_WITH_TIMEOUT(
                pane.title() == "reloaded" || pane.title() == QString::fromUtf8("无法打开网页"),
                qPrintable(seen()), kLoadTimeoutMs);
            reloadsShown += pane.title() == "reloaded";
            QTRY_VERIFY2_WITH_TIMEOUT(
                run.server.ClosedWhileHeld() == int(run.server.RequestsFor("/dl")),
                qPrintable(seen() +
                           QString(", %1 downloads let go").arg(run.server.ClosedWhileHeld())),
                kLoadTimeoutMs);
        }
        run.CheckNoneFromAGonePage();
        // A refused download leaves the page's reload alone: it shows, but
        // for a rare failure of the engine's own.
        QVERIFY2(reloadsShown > rounds / 2, qPrintable(QString::number(reloadsShown)));
        QCOMPARE(QDir(run.folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A page that stays, loading or not, asks where to save its download.
    void aDownloadOfAPageThatStaysAsksWhereToSave_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("stillLoading");
        StartRows([](const char* name, const QString& start) {
            QTest::addRow("%s, the page stays", name) << start << false;
            QTest::addRow("%s, the page stays and loads", name) << start << true;
        });
    }

    void aDownloadOfAPageThatStaysAsksWhereToSave() {
        QFETCH(QString, start);
        QFETCH(bool, stillLoading);
        DownloadingPage run(start, "document.title='stays';", stillLoading, true);
        platform::MainPane pane(nullptr);
        QVERIFY(run.Round(pane));
        QTRY_COMPARE_WITH_TIMEOUT(run.asked, 1, kLoadTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(run.folder.filePath("rates.csv")), kLoadTimeoutMs);
        run.CheckNoneFromAGonePage();
    }
};

QUORVANE_QTEST_MAIN(GonePageDownloadsTest)
#include "GonePageDownloadsTest.moc"
