// What a page may ask of the real panes, against pages served from loopback:
// addresses for other programs, the result kept through reloads, downloads,
// sign-in, a page's boxes, feature requests, certificates and the menus.
#include "platform/browser/Dialogs.h"
#include "platform/browser/MainPane.h"
#include "platform/browser/ResultPane.h"
#include "platform/browser/SystemTrust.h"
#include "platform/shell/ErrorBox.h"
#include "support/ErrorBoxes.h"
#include "support/PaneScript.h"
#include "support/QtTestMain.h"
#include "support/RawHttpServer.h"
#include "support/TestCertificates.h"

#include <QApplication>
#include <QAuthenticator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QNetworkProxy>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <memory>
#include <optional>

namespace {

// What tells that a page's way to another scheme was refused: the engine's
// end of the load there, or a later frame of the page asked for.
enum class RefusalSign { None, OtherSchemeLoadEnded, LaterFrameAsked };

// What the result pane goes through after its first write.
enum class ThenDo { Nothing, Reload, FollowAndGoBack, FollowAndWrite };

// How a download is started.
enum class StartBy { ClickingTheLink, SavingThePage };
// What is up over the main pane as its page goes to another program.
enum class Meanwhile { Nothing, ConverterPanel, PrintBox };

constexpr char kRatesPdf[] = "%PDF-1.4\n% the day's rates\n%%EOF\n";

// A page that navigates itself again and again, each time asking for a box.
enum class SelfNavigating { Downloads, Prints, Alerts };

// How a page starts the download it leaves behind as it reloads.
enum class StartsBy { HiddenFrame, DownloadLink };

// How many boxes of one kind a stormy page asks for at once.
constexpr int kStorm = 5;

// How the downloads a page asks for end.
enum class DownloadEnd { Refused, CancelledInTheBox, Saved, BrokenOff };

// A storm's main pane, shown or under the panel, once it is on screen and
// asked for the page.
bool OpenStorm(PaneUnderPanel& view, bool covered, const std::string& address) {
    if (!QTest::qWaitForWindowExposed(&view.window) || view.pane->Covered() != covered)
        return false;
    view.pane->Navigate(QString::fromStdString(address));
    return true;
}

// The rows of a storm: how many boxes the user sees with the pane shown,
// and none while it is covered.
void StormRows(int shown) {
    QTest::addColumn<bool>("covered");
    QTest::addColumn<int>("boxes");
    QTest::newRow("shown") << false << shown;
    QTest::newRow("covered") << true << 0;
}

// A pane's own reading of its document.
QString Body(platform::WebEnginePane& pane) {
    return Evaluate(pane, "document.body ? document.body.innerText : ''");
}

// A whole reply with a body, the connection closed after it.
RawHttpServer::Reply Reply(const std::string& statusAndHeaders, const std::string& body) {
    return {
        statusAndHeaders + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body,
        true,
        false,
        {}};
}

// Answers the question about another program, and keeps what it asked.
struct Questions {
    QStringList asked;
    QMessageBox::StandardButton answer = QMessageBox::No;
    platform::ScopedMessageBoxPresenter presenter{
        [this](const platform::MessageBoxRequest& r) -> QMessageBox::StandardButton {
            if (r.icon != QMessageBox::Question) return r.defaultButton;
            asked << r.text;
            return answer;
        }};
};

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

// A download from the main pane: a page with the link, the server's replies
// (/named with the disposition given), and a folder of the test's where the
// user saves under the proposed name, or cancels.
struct DownloadRun {
    DownloadRun(const QByteArray& disposition, bool cancel) {
        server.Route("/rates.pdf",
                     Reply("HTTP/1.1 200 OK\r\nContent-Type: application/pdf", kRatesPdf));
        server.Route("/rates", Reply("HTTP/1.1 200 OK\r\nContent-Type: text/csv\r\n"
                                     "Content-Disposition: attachment; filename=\"rates.csv\"",
                                     "USD,7.10\n"));
        server.Route("/named", Reply("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                                     "Content-Disposition: " +
                                         disposition.toStdString(),
                                     "USD,7.10\n"));
        server.Route("/broken", {"HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                                 "Content-Disposition: attachment; filename=\"broken.bin\"\r\n"
                                 "Content-Length: 100000\r\n\r\nonly a little",
                                 true,
                                 false,
                                 {}});
        QDir(home.path()).mkdir("folder");
        folder = home.filePath("folder");
        where.emplace(
            [this, cancel](const platform::SaveFileRequest& r) -> platform::SaveFileAnswer {
                proposals << r.proposedPath;
                if (cancel) return std::nullopt;
                return QDir(folder).filePath(QFileInfo(r.proposedPath).fileName());
            });
    }

    // Loads the page and starts the download; true once the user was asked
    // where to save, once.
    bool Start(const QString& link, StartBy start) {
        server.Route("/page", RawHttpServer::Ok("<title>Rates</title><p>USD 7.10</p>" +
                                                Link(link).toStdString()));
        if (!QFileInfo(folder).isDir() ||
            !ShowAndLoad(pane, QString::fromStdString(server.Url("/page"))))
            return false;
        if (start == StartBy::SavingThePage)
            pane.triggerPageAction(QWebEnginePage::SavePage);
        else if (!ClickUntil(pane, {40, 30}, [&] { return !proposals.isEmpty(); }))
            return false;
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

class PageRequestsTest : public QObject {
    Q_OBJECT
private slots:
    // The main pane asks before handing an address to another program only
    // when the user sent the top frame there; every other way is refused.
    void otherSchemesFromTheMainPane_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("click");
        QTest::addColumn<QString>("asked");  // empty: refused without a question
        QTest::addColumn<int>("sign");       // what comes after a refusal
        const QString button =
            "<button "
            "style=\"position:absolute;left:0;top:0;width:400px;height:300px\">send</button>";
        const int asked = int(RefusalSign::None);
        QTest::newRow("link") << Link("mailto:a@example.com") << true << "mailto:a@example.com"
                              << asked;
        QTest::newRow("form to mailto")
            << "<form action=\"mailto:form@example.com\">" + button + "</form>" << true
            << "mailto:form@example.com" << asked;
        QTest::newRow("form to smb")
            << "<form action=\"smb://127.0.0.1/share\">" + button + "</form>" << true
            << "smb://127.0.0.1/share" << asked;
        QTest::newRow("redirect to mailto")
            << Link("/redirect") << true << "" << int(RefusalSign::OtherSchemeLoadEnded);
        QTest::newRow("frame") << "<iframe src=\"mailto:f@example.com\"></iframe>"
                                  "<iframe src=\"/after\"></iframe>"
                               << false << "" << int(RefusalSign::LaterFrameAsked);
        QTest::newRow("script without a gesture")
            << "<p>page</p><script>location.href='mailto:s@example.com'</script>" << false << ""
            << int(RefusalSign::OtherSchemeLoadEnded);
    }

    void otherSchemesFromTheMainPane() {
        QFETCH(QString, page);
        QFETCH(bool, click);
        QFETCH(QString, asked);
        QFETCH(int, sign);
        Desktop desktop({"mailto", "smb"});
        Questions questions;
        RawHttpServer server;
        server.Route("/page", RawHttpServer::Ok(page.toStdString()));
        server.Route("/redirect",
                     Reply("HTTP/1.1 302 Found\r\nLocation: mailto:r@example.com", ""));
        platform::MainPane pane(nullptr);
        LoadEnds loads(pane);
        QVERIFY(ShowAndLoad(pane, QString::fromStdString(server.Url("/page"))));

        if (!asked.isEmpty()) {
            QVERIFY(ClickUntil(pane, {40, 30}, [&] { return questions.asked.size() == 1; }));
            QVERIFY(questions.asked[0].contains(
                QString::fromUtf8("要用系统中的其他程序打开以下地址吗？")));
            QVERIFY(questions.asked[0].contains(asked));
            QVERIFY(desktop.opened.isEmpty());  // answered no
            questions.answer = QMessageBox::Yes;
            QVERIFY(ClickUntil(pane, {40, 30}, [&] { return desktop.opened.size() == 1; }));
            QVERIFY(desktop.opened[0].toString().startsWith(asked));
            return;
        }
        // Each refusal has a sign that comes after it: the engine's end of the
        // load to the other scheme, or the page's next frame.
        if (click)
            QVERIFY(
                ClickUntil(pane, {40, 30}, [&] { return server.RequestsFor("/redirect") > 0; }));
        if (RefusalSign(sign) == RefusalSign::LaterFrameAsked)
            QTRY_VERIFY_WITH_TIMEOUT(server.RequestsFor("/after") > 0, kLoadTimeoutMs);
        else
            QTRY_VERIFY_WITH_TIMEOUT(loads.Ended("mailto"), kLoadTimeoutMs);
        QVERIFY(questions.asked.isEmpty());
        QVERIFY(desktop.opened.isEmpty());
        QCOMPARE(pane.url(), QUrl(QString::fromStdString(server.Url("/page"))));
    }

    // The result pane shows the last result in an empty document of its own,
    // whatever reloads it or whatever the user followed.
    void resultStays_data() {
        QTest::addColumn<QString>("written");  // "{foreign}" stands for a page of the web
        QTest::addColumn<int>("then");
        QTest::addColumn<QString>("shown");
        const QString result = "<p>100 CNY</p>";
        const QString link = Link("{foreign}");
        QTest::newRow("menu reload") << result << int(ThenDo::Reload) << result;
        QTest::newRow("refresh 0") << "<meta http-equiv=\"Refresh\" content=\"0\">" + result
                                   << int(ThenDo::Nothing) << result;
        QTest::newRow("refresh to about:blank")
            << "<meta http-equiv=\"refresh\" content=\"0;url=about:blank\">" + result
            << int(ThenDo::Nothing) << result;
        QTest::newRow("base") << "<base href=\"http://127.0.0.1:9/\">" + result
                              << int(ThenDo::Nothing) << result;
        QTest::newRow("back after a followed link") << link << int(ThenDo::FollowAndGoBack) << link;
        QTest::newRow("write after a followed link")
            << link << int(ThenDo::FollowAndWrite) << "<p>200 CNY</p>";
    }

    void resultStays() {
        QFETCH(QString, written);
        QFETCH(int, then);
        QFETCH(QString, shown);
        RawHttpServer server;
        server.Route("/foreign",
                     RawHttpServer::Ok("<html><head><title>Foreign</title><base href=\"http://"
                                       "127.0.0.1:9/\"></head><body><p>foreign</p></body></html>"));
        const QString foreign = QString::fromStdString(server.Url("/foreign")).toHtmlEscaped();
        written.replace("{foreign}", foreign);
        shown.replace("{foreign}", foreign);
        platform::ResultPane pane(nullptr);
        QSignalSpy writes(&pane, &platform::ResultPane::bodyWritten);
        QVERIFY(ShowAndLoad(pane, "about:blank"));
        pane.SetBodyHtml(written);
        QVERIFY(writes.wait(kLoadTimeoutMs));

        switch (ThenDo(then)) {
            case ThenDo::Nothing:
                break;
            case ThenDo::Reload:
                pane.triggerPageAction(QWebEnginePage::Reload);
                QVERIFY(writes.wait(kLoadTimeoutMs));
                break;
            case ThenDo::FollowAndGoBack:
            case ThenDo::FollowAndWrite:
                QVERIFY(ClickUntil(pane, {40, 30}, [&] { return Body(pane) == "foreign"; }));
                if (ThenDo(then) == ThenDo::FollowAndGoBack)
                    pane.triggerPageAction(QWebEnginePage::Back);
                else
                    pane.SetBodyHtml(shown);
                QVERIFY(writes.wait(kLoadTimeoutMs));
                break;
        }
        QCOMPARE(pane.url(), QUrl("about:blank"));
        QCOMPARE(Evaluate(pane, "document.title"), QString());
        QCOMPARE(Evaluate(pane, "document.body.innerHTML"), shown);
        QCOMPARE(Evaluate(pane, "document.baseURI"), QString("about:blank"));
        QCOMPARE(Evaluate(pane,
                          "String(document.querySelectorAll("
                          "'base,meta[http-equiv=\"refresh\" i]').length)"),
                 QString("0"));
    }

    // Downloads from the main pane go where the user says, whole or not at
    // all, under the server's name made plain.
    void downloadsAreSavedWhole_data() {
        QTest::addColumn<QString>("link");            // the page's link
        QTest::addColumn<QByteArray>("disposition");  // the server's, for /named
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("proposed");    // the file name proposed
        QTest::addColumn<QByteArray>("content");  // what the file saved holds
        const int click = int(StartBy::ClickingTheLink);
        const QByteArray csv = "USD,7.10\n";
        QTest::newRow("pdf link") << "/rates.pdf" << QByteArray() << click << "rates.pdf"
                                  << QByteArray(kRatesPdf);
        QTest::newRow("attachment") << "/rates" << QByteArray() << click << "rates.csv" << csv;
        QTest::newRow("save page") << "" << QByteArray() << int(StartBy::SavingThePage)
                                   << "Rates.mhtml" << QByteArray("USD 7.10");
        const auto named = [&](const char* row, const QByteArray& disposition,
                               const QString& proposed) {
            QTest::newRow(row) << "/named" << disposition << click << proposed << csv;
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
        QFETCH(int, start);
        QFETCH(QString, proposed);
        QFETCH(QByteArray, content);
        DownloadRun run(disposition, false);
        QVERIFY(run.Start(link, StartBy(start)));
        QCOMPARE(run.proposals[0], run.InDownloads(proposed));
        QTRY_COMPARE_WITH_TIMEOUT(run.FilesIn(run.folder), QStringList{proposed}, kLoadTimeoutMs);
        QCOMPARE(run.FilesIn(run.home.path()), QStringList());  // nothing beside the folder
        QFile file(QDir(run.folder).filePath(proposed));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains(content));
        QVERIFY(run.boxes.shown.isEmpty());
    }

    void aCancelledDownloadLeavesNothing() {
        DownloadRun run({}, true);
        QVERIFY(run.Start("/rates", StartBy::ClickingTheLink));
        QCOMPARE(run.proposals[0], run.InDownloads("rates.csv"));
        QCOMPARE(run.FilesIn(run.folder), QStringList());
    }

    // Told in a box, with nothing of it left in the folder.
    void aDownloadBrokenOffLeavesNothing() {
        DownloadRun run({}, false);
        QVERIFY(run.Start("/broken", StartBy::ClickingTheLink));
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
        const RawHttpServer::Reply brokenOff{
            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
            "Content-Disposition: attachment; filename=broken.bin\r\n"
            "Content-Length: 100000\r\n\r\nonly a little",
            true,
            false,
            {}};
        server.SetDefaultReply(how == DownloadEnd::BrokenOff
                                   ? brokenOff
                                   : Reply("HTTP/1.1 200 OK\r\nContent-Type: text/csv\r\n"
                                           "Content-Disposition: attachment; filename=rates.csv",
                                           "USD,7.10\n"));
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
            QTRY_COMPARE_WITH_TIMEOUT(requested, count, kLoadTimeoutMs);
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
            RawHttpServer::Reply r = Reply(
                "HTTP/1.1 200 OK\r\nContent-Type: text/csv\r\n"
                "Content-Disposition: attachment; filename=rates.csv",
                body);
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

    void resultPaneDownloadsNothing() {
        RawHttpServer server;
        server.Route("/rates", Reply("HTTP/1.1 200 OK\r\nContent-Type: text/csv\r\n"
                                     "Content-Disposition: attachment; filename=\"rates.csv\"",
                                     "USD,7.10\n"));
        int asked = 0;
        platform::ScopedSaveFilePresenter where([&](const platform::SaveFileRequest&) {
            ++asked;
            return platform::SaveFileAnswer();
        });
        platform::ResultPane pane(nullptr);
        QSignalSpy written(&pane, &platform::ResultPane::bodyWritten);
        QVERIFY(ShowAndLoad(pane, "about:blank"));
        const QString link = Link(QString::fromStdString(server.Url("/rates")));
        pane.SetBodyHtml(link);
        QVERIFY(written.wait(kLoadTimeoutMs));
        QList<QWebEngineDownloadRequest::DownloadState> states;
        // The profile outlives the test: the connection goes with it.
        const QMetaObject::Connection watching =
            connect(pane.page()->profile(), &QWebEngineProfile::downloadRequested, this,
                    [&](QWebEngineDownloadRequest* r) { states << r->state(); });
        const auto stopWatching = qScopeGuard([&] { disconnect(watching); });
        QVERIFY(ClickUntil(pane, {40, 30}, [&] { return !states.isEmpty(); }));
        QCOMPARE(states, QList{QWebEngineDownloadRequest::DownloadCancelled});
        QCOMPARE(asked, 0);
        QCOMPARE(pane.url(), QUrl("about:blank"));
        QCOMPARE(Evaluate(pane, "document.body.innerHTML"), link);
    }

    // What the result pane's document may load for the markup written into
    // it (images, style sheets) and what it never sends: no form submits,
    // whatever its method or target, nothing fetched or connected to ahead
    // of time. The sign that nothing more comes is an image the test writes
    // afterwards, which another server sees.
    void theResultPaneSendsNothing_data() {
        QTest::addColumn<QString>("markup");  // what the converter's reply held
        QTest::addColumn<bool>("click");      // the user clicks into the pane
        QTest::addColumn<bool>("sent");       // /probe reaches the server
        const QString button =
            "<input type=hidden name=card value=6222><button style=\"position:absolute;left:0;"
            "top:0;width:400px;height:300px\">go</button></form>";
        QTest::newRow("form to a new window, GET")
            << "<form action=\"/probe\" target=\"_blank\">" + button << true << false;
        QTest::newRow("form to a new window, POST")
            << "<form action=\"/probe\" method=\"post\" target=\"_blank\">" + button << true
            << false;
        QTest::newRow("form to a named window")
            << "<form action=\"/probe\" target=\"rates\">" + button << true << false;
        QTest::newRow("form in place") << "<form action=\"/probe\">" + button << true << false;
        QTest::newRow("image") << "<img src=\"/probe\">" << false << true;
        QTest::newRow("style sheet")
            << "<link rel=\"stylesheet\" href=\"/probe\">" << false << true;
        QTest::newRow("script") << "<script src=\"/probe\"></script>" << false << false;
        QTest::newRow("frame") << "<iframe src=\"/probe\"></iframe>" << false << false;
        QTest::newRow("object") << "<object data=\"/probe\"></object>" << false << false;
        QTest::newRow("embed") << "<embed src=\"/probe\">" << false << false;
        QTest::newRow("video") << "<video src=\"/probe\" autoplay></video>" << false << false;
        QTest::newRow("prefetch") << "<link rel=\"prefetch\" href=\"/probe\">" << false << false;
        QTest::newRow("preconnect")
            << "<link rel=\"Preconnect\" href=\"/probe\">" << false << false;
    }

    void theResultPaneSendsNothing() {
        QFETCH(QString, markup);
        QFETCH(bool, click);
        QFETCH(bool, sent);
        RawHttpServer server;    // where the markup points
        RawHttpServer signPost;  // where the sign goes
        const QString base = QString::fromStdString(server.Url(""));
        const auto probes = [&] {
            std::size_t n = 0;
            for (const std::string& r : server.Requests()) n += r.find("/probe") != r.npos;
            return n;
        };
        platform::ResultPane pane(nullptr);
        QSignalSpy written(&pane, &platform::ResultPane::bodyWritten);
        QVERIFY(ShowAndLoad(pane, "about:blank"));
        pane.SetBodyHtml(QString(markup).replace("\"/probe", "\"" + base + "/probe"));
        QVERIFY(written.wait(kLoadTimeoutMs));
        // The sign that the button was pressed: its form asked to go in
        // place, or for a window of its own.
        int submitted = 0;
        connect(pane.page(), &QWebEnginePage::loadingChanged, this,
                [&](const QWebEngineLoadingInfo& i) {
                    submitted += i.status() == QWebEngineLoadingInfo::LoadStartedStatus &&
                                 i.url().path() == "/probe";
                });
        connect(pane.page(), &QWebEnginePage::newWindowRequested, this, [&] { ++submitted; });
        if (click) QVERIFY(ClickUntil(pane, {40, 30}, [&] { return submitted > 0; }));
        pane.SetBodyHtml(QString::fromStdString("<img src=\"" + signPost.Url("/after") + "\">"));
        QTRY_VERIFY_WITH_TIMEOUT(signPost.RequestsFor("/after") == 1, kLoadTimeoutMs);
        QCOMPARE(probes(), std::size_t(sent ? 1 : 0));
        if (!sent) QCOMPARE(server.Connections(), 0);
        QCOMPARE(pane.url(), QUrl("about:blank"));
    }

    // A link in a reply to a page that asks for a password: the pane asks
    // nothing, and the server's own answer shows.
    void theResultPaneAsksForNoPassword() {
        RawHttpServer server;
        server.Route("/secret", Reply("HTTP/1.1 401 Unauthorized\r\n"
                                      "WWW-Authenticate: Basic realm=\"Rates\"\r\n"
                                      "Content-Type: text/html",
                                      "<p>the server's own answer</p>"));
        int asked = 0;
        platform::ScopedSignInPresenter signIn([&](const platform::SignInRequest&) {
            ++asked;
            return platform::SignInAnswer(platform::Credentials{"user", "pw"});
        });
        platform::ResultPane pane(nullptr);
        QSignalSpy written(&pane, &platform::ResultPane::bodyWritten);
        QVERIFY(ShowAndLoad(pane, "about:blank"));
        pane.SetBodyHtml(Link(QString::fromStdString(server.Url("/secret"))));
        QVERIFY(written.wait(kLoadTimeoutMs));
        QVERIFY(ClickUntil(pane, {40, 30},
                           [&] { return Body(pane).contains("the server's own answer"); }));
        QCOMPARE(asked, 0);
        QCOMPARE(server.RequestsFor("/secret"), 1u);
    }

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
        server.Route(target, proxy ? Reply("HTTP/1.1 407 Proxy Authentication Required\r\n"
                                           "Proxy-Authenticate: Basic realm=\"Gate\"\r\n"
                                           "Content-Type: text/html",
                                           "<p>the proxy's own answer</p>")
                                   : Reply("HTTP/1.1 401 Unauthorized\r\n"
                                           "WWW-Authenticate: Basic realm=\"Rates\"\r\n"
                                           "Content-Type: text/html",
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

    // A page's boxes: none while the converter panel covers the pane (the
    // answers a closed box gives), and a run of them can be stopped.
    void pageDialogsWhileCovered() {
        RawHttpServer server;
        server.Route("/page", RawHttpServer::Ok(
                                  "<script>alert('a');var c=confirm('c');var p=prompt('p','x');"
                                  "document.title='done '+c+' '+p;</script>"));
        int shown = 0;
        platform::ScopedPageDialogPresenter boxes([&](const platform::PageDialogRequest&) {
            ++shown;
            return platform::PageDialogAnswer{true, "typed", false};
        });
        PaneUnderPanel view(true);
        platform::MainPane* pane = view.pane;
        QWidget* panel = view.panel;
        QVERIFY(QTest::qWaitForWindowExposed(&view.window));
        QVERIFY(pane->Covered());
        pane->Navigate(QString::fromStdString(server.Url("/page")));
        QTRY_COMPARE_WITH_TIMEOUT(pane->title(), QString("done false null"), kLoadTimeoutMs);
        QCOMPARE(shown, 0);

        panel->hide();
        QVERIFY(!pane->Covered());
        pane->triggerPageAction(QWebEnginePage::Reload);
        QTRY_COMPARE_WITH_TIMEOUT(pane->title(), QString("done true typed"), kLoadTimeoutMs);
        QCOMPARE(shown, 3);
    }

    void aRunOfPageDialogsCanBeStopped() {
        RawHttpServer server;
        server.Route("/page", RawHttpServer::Ok("<script>for(var i=0;i<50;i++)alert('again '+i);"
                                                "document.title='done';</script>"));
        QList<platform::PageDialogRequest> asked;
        platform::ScopedPageDialogPresenter boxes([&](const platform::PageDialogRequest& r) {
            asked << r;
            return platform::PageDialogAnswer{true, {}, r.offerStop};  // stops when offered
        });
        platform::MainPane pane(nullptr);
        QVERIFY(ShowAndLoad(pane, QString::fromStdString(server.Url("/page"))));
        QTRY_COMPARE_WITH_TIMEOUT(pane.title(), QString("done"), kLoadTimeoutMs);
        QCOMPARE(asked.size(), 2);
        QVERIFY(!asked[0].offerStop);
        QVERIFY(asked[1].offerStop);
        QCOMPARE(asked[0].title, QString::fromUtf8("127.0.0.1 显示"));
        QCOMPARE(asked[0].text, QString("again 0"));
    }

    // A page that reloads or redirects itself gets no fresh box for it: one
    // save or print box until the user acts in the pane, and an alert that
    // comes back with each reload offers the stop by its second showing.
    void aPageThatNavigatesItselfGetsNoFreshBoxes_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("boxes");  // until the user acts
        QTest::newRow("a download every half second")
            << int(SelfNavigating::Downloads)
            << "var n=0;setInterval(function(){location='/file.bin?'+n++;},500);" << 1;
        QTest::newRow("print, then reload") << int(SelfNavigating::Prints)
                                            << "print();setTimeout(function(){location.reload();},"
                                               "100);"
                                            << 1;
        QTest::newRow("alert, then reload")
            << int(SelfNavigating::Alerts)
            << "setTimeout(function(){alert('again');location.reload();},100);" << 2;
    }

    void aPageThatNavigatesItselfGetsNoFreshBoxes() {
        QFETCH(int, kind);
        QFETCH(QString, script);
        QFETCH(int, boxes);
        RawHttpServer server;
        server.Route("/page", RawHttpServer::Ok("<p>rates</p><script>" + script.toStdString() +
                                                "</script>"));
        server.SetDefaultReply(
            Reply("HTTP/1.1 200 OK\r\nContent-Type: text/csv\r\n"
                  "Content-Disposition: attachment; filename=rates.csv",
                  "USD,7.10\n"));
        QList<bool> stopOffered;  // for each box
        platform::ScopedSaveFilePresenter save([&](const platform::SaveFileRequest&) {
            stopOffered << false;
            return platform::SaveFileAnswer();
        });
        platform::ScopedPrintPresenter print([&](const platform::PrintRequest&) {
            stopOffered << false;
            return false;
        });
        platform::ScopedPageDialogPresenter dialogs([&](const platform::PageDialogRequest& r) {
            stopOffered << r.offerStop;
            return platform::PageDialogAnswer{true, {}, r.offerStop};  // stops when offered
        });
        PaneUnderPanel view(false);
        int requests = 0;  // the page's, as each left the pane
        QWebEnginePage* page = view.pane->page();
        const QMetaObject::Connection downloads =
            connect(page->profile(), &QWebEngineProfile::downloadRequested, this,
                    [&] { requests += SelfNavigating(kind) == SelfNavigating::Downloads; });
        const auto stopWatching = qScopeGuard([&] { disconnect(downloads); });
        connect(page, &QWebEnginePage::printRequested, this, [&] { ++requests; });
        connect(page, &QWebEnginePage::loadFinished, this,
                [&] { requests += SelfNavigating(kind) == SelfNavigating::Alerts; });

        QVERIFY(OpenStorm(view, false, server.Url("/page")));
        QTRY_VERIFY_WITH_TIMEOUT(requests >= 2 * kStorm, kLoadTimeoutMs);
        QCOMPARE(stopOffered.size(), boxes);
        if (SelfNavigating(kind) == SelfNavigating::Alerts)
            QCOMPARE(stopOffered, (QList<bool>{false, true}));

        if (SelfNavigating(kind) != SelfNavigating::Alerts) {
            // The user acts in the pane: the page may ask once more.
            QVERIFY(ClickUntil(*view.pane, {40, 30}, [&] { return stopOffered.size() > boxes; }));
            return;
        }
        // A click that starts nothing lifts no stop: the page's own reloads
        // after it stay without boxes.
        QTest::mouseClick(view.pane->focusProxy(), Qt::LeftButton, {}, {40, 30});
        const int clickedAt = requests;
        QTRY_VERIFY_WITH_TIMEOUT(requests >= clickedAt + 3, kLoadTimeoutMs);
        QCOMPARE(stopOffered.size(), boxes);
    }

    // The question about another program follows the rule of the page's
    // boxes: a page that sends itself to mail after the user's click gets the
    // question, but none while the converter panel covers the pane or while
    // another box of the page is open.
    void aQuestionAboutAnotherProgramFollowsTheBoxRule_data() {
        QTest::addColumn<int>("meanwhile");  // what is up as the page goes to mail
        QTest::addColumn<int>("asked");
        QTest::newRow("nothing") << int(Meanwhile::Nothing) << 1;
        QTest::newRow("the converter panel") << int(Meanwhile::ConverterPanel) << 0;
        QTest::newRow("the page's print box") << int(Meanwhile::PrintBox) << 0;
    }

    void aQuestionAboutAnotherProgramFollowsTheBoxRule() {
        QFETCH(int, meanwhile);
        QFETCH(int, asked);
        const bool printBox = Meanwhile(meanwhile) == Meanwhile::PrintBox;
        RawHttpServer server;
        server.Route("/page",
                     RawHttpServer::Ok(Link("#", QString("onclick=\"document.title='clicked';") +
                                                     (printBox ? "print();" : "") +
                                                     "setTimeout(function(){location='mailto:a@"
                                                     "example.com';},500);return false;\"")
                                           .toStdString()));
        Desktop desktop({"mailto"});
        Questions questions;
        PaneUnderPanel view(false);
        LoadEnds loads(*view.pane);
        const auto mailLoadOver = [&] {
            if (!QTest::qWaitFor([&] { return loads.Ended("mailto"); }, kLoadTimeoutMs))
                return false;
            QCoreApplication::sendPostedEvents();  // where the question would be asked
            return true;
        };
        int prints = 0;
        bool mailLoadOverWhilePrinting = false;
        platform::ScopedPrintPresenter dialog([&](const platform::PrintRequest&) {
            ++prints;
            mailLoadOverWhilePrinting = mailLoadOver();
            return false;
        });
        QVERIFY(QTest::qWaitForWindowExposed(&view.window));
        QVERIFY(Load(*view.pane, QString::fromStdString(server.Url("/page"))));
        QVERIFY(ClickUntil(*view.pane, {40, 30}, [&] { return view.pane->title() == "clicked"; }));
        if (Meanwhile(meanwhile) == Meanwhile::ConverterPanel) {
            view.panel->show();
            QVERIFY(view.pane->Covered());
        }
        if (printBox) {
            QTRY_COMPARE_WITH_TIMEOUT(prints, 1, kLoadTimeoutMs);
            QVERIFY(mailLoadOverWhilePrinting);
        } else if (asked == 0) {
            QVERIFY(mailLoadOver());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(questions.asked.size(), asked, kLoadTimeoutMs);
        }
        QCOMPARE(questions.asked.size(), asked);
        QVERIFY(desktop.opened.isEmpty());  // answered no, or never asked
    }

    // A page that starts a download and reloads at once, or soon after, leaves
    // the download without its page (the engine has none for it once the frame
    // that asked has gone): the program stays up, no box comes from a page that
    // has gone or is going, nothing is saved; a page that stays asks where to
    // save. Each round is the program's own navigation in a pane of its own,
    // which goes with whatever its page left under way. A page still loading
    // (a picture that never comes; a busy machine's late load event) reloads
    // within its own load, which the engine does not start anew.
    void aDownloadOfAGonePageIsRefusedQuietly_data() {
        QTest::addColumn<int>("by");
        QTest::addColumn<int>("reloadAfterMs");  // -1: the page stays
        QTest::addColumn<int>("rounds");
        QTest::addColumn<bool>("stillLoading");  // the page's own load has not ended
        for (const auto& [by, name] : {std::pair{StartsBy::HiddenFrame, "hidden frame"},
                                       std::pair{StartsBy::DownloadLink, "download link"}}) {
            for (const int ms : {0, 50, 300})
                QTest::addRow("%s, reload after %d ms", name, ms) << int(by) << ms << 20 << false;
            QTest::addRow("%s, reload while the page loads", name) << int(by) << 0 << 5 << true;
            QTest::addRow("%s, the page stays", name) << int(by) << -1 << 1 << false;
            QTest::addRow("%s, the page stays and loads", name) << int(by) << -1 << 1 << true;
        }
    }

    void aDownloadOfAGonePageIsRefusedQuietly() {
        QFETCH(int, by);
        QFETCH(int, reloadAfterMs);
        QFETCH(int, rounds);
        QFETCH(bool, stillLoading);
        const bool stays = reloadAfterMs < 0;
        const std::string start =
            StartsBy(by) == StartsBy::HiddenFrame
                ? "var f=document.createElement('iframe');f.style.display='none';f.src='/dl';"
                  "document.body.appendChild(f);"
                : "var a=document.createElement('a');a.href='/dl';a.download='';"
                  "document.body.appendChild(a);a.click();";
        const std::string then = stays ? "document.title='stays';"
                                 : reloadAfterMs == 0
                                     ? "location.reload();"
                                     : "setTimeout(function(){location.reload();}," +
                                           std::to_string(reloadAfterMs) + ");";
        // The server tells the documents apart: the first of a round starts
        // the download, the one after the reload ends the round.
        RawHttpServer server;
        const RawHttpServer::Reply first = Reply(
            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nCache-Control: no-store",
            std::string(stillLoading ? "<img src=\"/never.png\">" : "") +
                "<p>rates</p><script>setTimeout(function(){" + start + then + "},0);</script>");
        server.Route("/never.png", RawHttpServer::Silent());
        server.SetDefaultReply(
            Reply("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nCache-Control: no-store",
                  "<p>rates</p><script>document.title='reloaded';</script>"));
        server.Route("/favicon.ico",
                     Reply("HTTP/1.1 404 Not Found\r\nContent-Type: text/plain", ""));
        server.Route("/dl", Reply("HTTP/1.1 200 OK\r\nContent-Type: text/csv\r\n"
                                  "Content-Disposition: attachment; filename=\"rates.csv\"",
                                  "USD,7.10\n"));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString downloads =
            QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        const QStringList downloadsBefore = QDir(downloads).entryList(QDir::Files | QDir::Hidden);
        // A box is of a page gone or going once the server has been asked for
        // the page again: the engine starts a reload before it asks for it.
        std::size_t pagesBefore = 0;
        int asked = 0;
        int fromAGonePage = 0;
        int reloadsShown = 0;
        platform::ScopedSaveFilePresenter where(
            [&](const platform::SaveFileRequest&) -> platform::SaveFileAnswer {
                ++asked;
                fromAGonePage += server.RequestsFor("/page") > pagesBefore + 1;
                if (!stays) return std::nullopt;
                return folder.filePath("rates.csv");
            });
        for (int round = 0; round < rounds; ++round) {
            pagesBefore = server.RequestsFor("/page");
            server.Queue(first);
            platform::MainPane pane(nullptr);
            QVERIFY(Show(pane));
            pane.Navigate(QString::fromStdString(server.Url("/page")));
            if (stays) {
                QTRY_COMPARE_WITH_TIMEOUT(asked, 1, kLoadTimeoutMs);
                QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.filePath("rates.csv")),
                                         kLoadTimeoutMs);
            } else {
                // Said when the round does not end: what the server was asked
                // and what the pane shows.
                const auto seen = [&] {
                    QStringList lines;
                    for (const std::string& r : server.Requests())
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
            }
        }
        QCOMPARE(fromAGonePage, 0);
        // A refused download leaves the page's reload alone: it shows, but
        // for a rare failure of the engine's own.
        if (!stays) QVERIFY2(reloadsShown > rounds / 2, qPrintable(QString::number(reloadsShown)));
        QCOMPARE(QDir(downloads).entryList(QDir::Files | QDir::Hidden), downloadsBefore);
        if (!stays)
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A storm of one kind of box: with the pane shown, one box, and every
    // further request the page makes without the user acting is answered
    // without one; with the pane covered, none.
    void stormOfDownloads_data() { StormRows(1); }
    void stormOfDownloads() {
        QFETCH(bool, covered);
        QFETCH(int, boxes);
        RawHttpServer server;
        std::string links;
        for (int i = 0; i < kStorm; ++i) {
            const std::string name = "/file" + std::to_string(i);
            server.Route(name, Reply("HTTP/1.1 200 OK\r\nContent-Type: text/csv\r\n"
                                     "Content-Disposition: attachment; filename=rates.csv",
                                     "USD,7.10\n"));
            links += "'" + name + "',";
        }
        server.Route("/page", RawHttpServer::Ok("<body><script>[" + links +
                                                "].forEach(function(h){var f=document."
                                                "createElement('iframe');f.src=h;"
                                                "document.body.appendChild(f);});"
                                                "</script></body>"));
        PaneUnderPanel view(covered);
        QList<QWebEngineDownloadRequest::DownloadState> answered;  // as each request left the pane
        const QMetaObject::Connection watching =
            connect(view.pane->page()->profile(), &QWebEngineProfile::downloadRequested, this,
                    [&](QWebEngineDownloadRequest* r) { answered << r->state(); });
        const auto stopWatching = qScopeGuard([&] { disconnect(watching); });
        int asked = 0;
        // The engine holds the page's further downloads while the box is open.
        platform::ScopedSaveFilePresenter where([&](const platform::SaveFileRequest&) {
            ++asked;
            return platform::SaveFileAnswer();
        });
        QVERIFY(OpenStorm(view, covered, server.Url("/page")));
        QTRY_COMPARE_WITH_TIMEOUT(answered.size(), kStorm, kLoadTimeoutMs);
        QCOMPARE(asked, boxes);
        QCOMPARE(answered, QList<QWebEngineDownloadRequest::DownloadState>(
                               kStorm, QWebEngineDownloadRequest::DownloadCancelled));
    }

    // The engine asks for one password at a time, once the box before has
    // closed: each request of a storm gets a box of its own, one after another.
    void stormOfSignIns_data() { StormRows(kStorm); }
    void stormOfSignIns() {
        QFETCH(bool, covered);
        QFETCH(int, boxes);
        RawHttpServer server;
        std::string fetches;
        for (int i = 0; i < kStorm; ++i) {
            const std::string name = "/secret" + std::to_string(i);
            server.Route(name, Reply("HTTP/1.1 401 Unauthorized\r\n"
                                     "WWW-Authenticate: Basic realm=\"Rates " +
                                         std::to_string(i) + "\"\r\nContent-Type: text/plain",
                                     "no"));
            fetches += "fetch('" + name + "'),";
        }
        server.Route("/page", RawHttpServer::Ok("<script>Promise.allSettled([" + fetches +
                                                "]).then(function(){document.title='done';});"
                                                "</script>"));
        PaneUnderPanel view(covered);
        int requests = 0;  // as each request left the pane's answer
        connect(view.pane->page(), &QWebEnginePage::authenticationRequired, this,
                [&] { ++requests; });
        int asked = 0;
        platform::ScopedSignInPresenter signIn([&](const platform::SignInRequest&) {
            ++asked;
            return platform::SignInAnswer();
        });
        QVERIFY(OpenStorm(view, covered, server.Url("/page")));
        QTRY_COMPARE_WITH_TIMEOUT(view.pane->title(), QString("done"), kLoadTimeoutMs);
        QCOMPARE(requests, kStorm);
        QCOMPARE(asked, boxes);
    }

    void stormOfPrints_data() { StormRows(1); }
    void stormOfPrints() {
        QFETCH(bool, covered);
        QFETCH(int, boxes);
        RawHttpServer server;
        server.Route("/page",
                     RawHttpServer::Ok("<p>rates</p><script>var n=0;function next(){print();"
                                       "if(++n<" +
                                       std::to_string(kStorm) +
                                       ")setTimeout(next,0);else document.title='done';}"
                                       "setTimeout(next,0);</script>"));
        PaneUnderPanel view(covered);
        int requests = 0;  // as the engine hands each on
        connect(view.pane->page(), &QWebEnginePage::printRequested, this, [&] { ++requests; });
        int asked = 0;
        bool restCameWhileOpen = true;  // the page's other prints, while the box is up
        platform::ScopedPrintPresenter dialog([&](const platform::PrintRequest&) {
            ++asked;
            restCameWhileOpen =
                QTest::qWaitFor([&] { return view.pane->title() == "done"; }, kLoadTimeoutMs) &&
                restCameWhileOpen;
            return false;
        });
        QVERIFY(OpenStorm(view, covered, server.Url("/page")));
        QTRY_COMPARE_WITH_TIMEOUT(view.pane->title(), QString("done"), kLoadTimeoutMs);
        QVERIFY(restCameWhileOpen);
        // Each print the engine hands on is answered, the first with the box;
        // the engine may drop some of a storm itself (Qt 6.8's hands on four
        // of these five, Qt 6.4's all).
        QVERIFY2(requests > 1 && requests <= kStorm, qPrintable(QString::number(requests)));
        QCOMPARE(asked, boxes);
    }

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

    // A certificate the engine does not trust shows only when its authority is
    // in the system's store (here the test's own store) and it is in date and
    // made out to the host; otherwise our page, naming the host, and no way
    // past. The engine keeps a certificate it was told to accept for the run:
    // the row that refuses the one the last row accepts comes first.
    void anUntrustedCertificateGetsOurPage_data() {
        QTest::addColumn<QString>("certificate");  // and its key, in the test's data
        QTest::addColumn<bool>("authorityInStore");
        QTest::addColumn<bool>("shows");
        QTest::newRow("not in the store") << "signed-for-127.0.0.1" << false << false;
        QTest::newRow("self-signed") << "untrusted" << true << false;
        QTest::newRow("in the store but expired") << "signed-expired" << true << false;
        QTest::newRow("in the store but for another host")
            << "signed-for-another-host" << true << false;
        QTest::newRow("an authority in the store") << "signed-for-127.0.0.1" << true << true;
        QTest::newRow("in the store but signed with SHA-1") << "{SHA-1}" << true << false;
    }

    void anUntrustedCertificateGetsOurPage() {
        QFETCH(QString, certificate);
        QFETCH(bool, authorityInStore);
        QFETCH(bool, shows);
        const auto data = [](const QString& name) {
            QFile file(QStringLiteral(QUORVANE_PLATFORM_TEST_DATA "/") + name);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString bundle = folder.filePath("ca-certificates.crt");  // none unless written
        const auto writeBundle = [&](const QByteArray& pem) {
            QFile file(bundle);
            return file.open(QIODevice::WriteOnly) && file.write(pem) == pem.size();
        };
        if (certificate == "{SHA-1}") {
            const TestAuthority company;
            const Leaf leaf = company.Sign({"127.0.0.1", {"IP:127.0.0.1"}, Digest::Sha1});
            tls.setLocalCertificate(leaf.certificate);
            tls.setPrivateKey(leaf.key);
            QVERIFY(writeBundle(company.Bundle()));
        } else {
            const QString keyName = certificate == "untrusted" ? "untrusted.key" : "signed.key";
            tls.setLocalCertificate(QSslCertificate(data(certificate + ".pem")));
            tls.setPrivateKey(QSslKey(data(keyName), QSsl::Rsa));
            if (authorityInStore) QVERIFY(writeBundle(data("authority.pem")));
        }
        QVERIFY(!tls.localCertificate().isNull() && !tls.privateKey().isNull());
        const platform::ScopedSystemBundle store(bundle);
        // Answers each request on the connection with the rates.
        QSslServer server;
        server.setSslConfiguration(tls);
        connect(&server, &QSslServer::pendingConnectionAvailable, this, [&server] {
            while (QTcpSocket* socket = server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    if (!socket->readAll().contains("\r\n\r\n")) return;
                    const QByteArray page = "<title>Rates</title><p>USD 7.10</p>";
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                        "Content-Length: " +
                        QByteArray::number(page.size()) + "\r\n\r\n" + page);
                });
        });
        QVERIFY(server.listen(QHostAddress::LocalHost));
        platform::MainPane pane(nullptr);
        pane.Navigate(QString("https://127.0.0.1:%1/AD.HTML").arg(server.serverPort()));
        if (shows) {
            QTRY_COMPARE_WITH_TIMEOUT(pane.title(), QString("Rates"), kLoadTimeoutMs);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(pane.title(), QString::fromUtf8("无法确认网站的身份"),
                                  kLoadTimeoutMs);
        QVERIFY(Body(pane).contains("127.0.0.1"));
        QVERIFY(!Body(pane).contains(QString::fromUtf8("请检查网络连接")));
        QCOMPARE(Evaluate(pane, "String(document.querySelectorAll('a,button,form').length)"),
                 QString("0"));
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
