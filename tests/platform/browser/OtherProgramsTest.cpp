// Addresses for other programs from the real main pane, against pages served
// from loopback: asked about only for the user's own way there, and under the
// rule of the page's boxes.
#include "platform/browser/Dialogs.h"
#include "platform/browser/MainPane.h"
#include "support/PaneScript.h"
#include "support/QtTestMain.h"
#include "support/RawHttpServer.h"

#include <QMessageBox>

namespace {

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

// A main pane and the page it opens (/redirect sends it to mail), with the
// desktop's handlers of mail and smb standing by and the question answered
// no.
struct SchemeRun {
    explicit SchemeRun(const QString& page) {
        server.Route("/page", RawHttpServer::Ok(page.toStdString()));
        server.Route(
            "/redirect",
            RawHttpServer::Closing("HTTP/1.1 302 Found\r\nLocation: mailto:r@example.com\r\n", ""));
    }
    bool Open() { return ShowAndLoad(pane, QString::fromStdString(server.Url("/page"))); }
    // Nothing was asked or handed on, and the pane still shows the page.
    void CheckRefused() {
        QVERIFY(questions.asked.isEmpty());
        QVERIFY(desktop.opened.isEmpty());
        QCOMPARE(pane.url(), QUrl(QString::fromStdString(server.Url("/page"))));
    }

    Desktop desktop{QStringList{"mailto", "smb"}};
    Questions questions;
    RawHttpServer server;
    platform::MainPane pane{nullptr};
    LoadEnds loads{pane};
};

// A main pane under a panel, whose page sends itself to mail half a second
// after the user's click (calling print first, when told to), with the
// question answered no and the page's print box closed.
struct MailAfterAClick {
    explicit MailAfterAClick(bool printFirst) {
        server.Route("/page",
                     RawHttpServer::Ok(Link("#", QString("onclick=\"document.title='clicked';") +
                                                     (printFirst ? "print();" : "") +
                                                     "setTimeout(function(){location='mailto:a@"
                                                     "example.com';},500);return false;\"")
                                           .toStdString()));
    }
    // Loads the page once the pane is on screen and clicks; true once the
    // page took the click.
    bool Click() {
        return QTest::qWaitForWindowExposed(&view.window) &&
               Load(*view.pane, QString::fromStdString(server.Url("/page"))) &&
               ClickUntil(*view.pane, {40, 30}, [&] { return view.pane->title() == "clicked"; });
    }
    // True once the pane's load of mail has ended and what it posted is
    // handled, where the question would be asked.
    bool MailLoadOver() {
        if (!QTest::qWaitFor([&] { return loads.Ended("mailto"); }, kLoadTimeoutMs)) return false;
        QCoreApplication::sendPostedEvents();
        return true;
    }

    RawHttpServer server;
    Desktop desktop{QStringList{"mailto"}};
    Questions questions;
    PaneUnderPanel view{false};
    LoadEnds loads{*view.pane};
    int prints = 0;
    bool mailLoadOverWhilePrinting = false;
    platform::ScopedPrintPresenter dialog{[this](const platform::PrintRequest&) {
        ++prints;
        mailLoadOverWhilePrinting = MailLoadOver();
        return false;
    }};
};

}  // namespace

class OtherProgramsTest : public QObject {
    Q_OBJECT
private slots:
    // The main pane asks before handing an address to another program only
    // when the user sent the top frame there; every other way is refused.
    void theUsersWayToAnotherSchemeIsAsked_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("asked");
        const QString button =
            "<button "
            "style=\"position:absolute;left:0;top:0;width:400px;height:300px\">send</button>";
        QTest::newRow("link") << Link("mailto:a@example.com") << "mailto:a@example.com";
        QTest::newRow("form to mailto")
            << "<form action=\"mailto:form@example.com\">" + button + "</form>"
            << "mailto:form@example.com";
        QTest::newRow("form to smb")
            << "<form action=\"smb://127.0.0.1/share\">" + button + "</form>"
            << "smb://127.0.0.1/share";
    }

    void theUsersWayToAnotherSchemeIsAsked() {
        QFETCH(QString, page);
        QFETCH(QString, asked);
        SchemeRun run(page);
        QVERIFY(run.Open());
        QVERIFY(ClickUntil(run.pane, {40, 30}, [&] { return run.questions.asked.size() == 1; }));
        QVERIFY(run.questions.asked[0].contains(
            QString::fromUtf8("要用系统中的其他程序打开以下地址吗？")));
        QVERIFY(run.questions.asked[0].contains(asked));
        QVERIFY(run.desktop.opened.isEmpty());  // answered no
        run.questions.answer = QMessageBox::Yes;
        QVERIFY(ClickUntil(run.pane, {40, 30}, [&] { return run.desktop.opened.size() == 1; }));
        QVERIFY(run.desktop.opened[0].toString().startsWith(asked));
    }

    // Each refusal has a sign that comes after it: the engine's end of the
    // load to the other scheme, or the page's next frame.
    void aRedirectToAnotherSchemeIsRefused() {
        SchemeRun run(Link("/redirect"));
        QVERIFY(run.Open());
        QVERIFY(ClickUntil(run.pane, {40, 30},
                           [&] { return run.server.RequestsFor("/redirect") > 0; }));
        QTRY_VERIFY_WITH_TIMEOUT(run.loads.Ended("mailto"), kLoadTimeoutMs);
        run.CheckRefused();
    }

    void aFrameOfAnotherSchemeIsRefused() {
        SchemeRun run(
            "<iframe src=\"mailto:f@example.com\"></iframe><iframe src=\"/after\"></iframe>");
        QVERIFY(run.Open());
        QTRY_VERIFY_WITH_TIMEOUT(run.server.RequestsFor("/after") > 0, kLoadTimeoutMs);
        run.CheckRefused();
    }

    void aScriptWithoutAGestureIsRefused() {
        SchemeRun run("<p>page</p><script>location.href='mailto:s@example.com'</script>");
        QVERIFY(run.Open());
        QTRY_VERIFY_WITH_TIMEOUT(run.loads.Ended("mailto"), kLoadTimeoutMs);
        run.CheckRefused();
    }

    // The question about another program follows the rule of the page's
    // boxes: a page that sends itself to mail after the user's click gets the
    // question, but none while the converter panel covers the pane or while
    // another box of the page is open.
    void aPageSentToMailAfterTheUsersClickIsAsked() {
        MailAfterAClick run(false);
        QVERIFY(run.Click());
        QTRY_COMPARE_WITH_TIMEOUT(run.questions.asked.size(), 1, kLoadTimeoutMs);
        QVERIFY(run.desktop.opened.isEmpty());  // answered no
    }

    void noQuestionWhileTheConverterPanelCoversThePane() {
        MailAfterAClick run(false);
        QVERIFY(run.Click());
        run.view.panel->show();
        QVERIFY(run.view.pane->Covered());
        QVERIFY(run.MailLoadOver());
        QCOMPARE(run.questions.asked.size(), 0);
        QVERIFY(run.desktop.opened.isEmpty());
    }

    void noQuestionWhileThePagesPrintBoxIsOpen() {
        MailAfterAClick run(true);
        QVERIFY(run.Click());
        QTRY_COMPARE_WITH_TIMEOUT(run.prints, 1, kLoadTimeoutMs);
        QVERIFY(run.mailLoadOverWhilePrinting);
        QCOMPARE(run.questions.asked.size(), 0);
        QVERIFY(run.desktop.opened.isEmpty());
    }
};

QUORVANE_QTEST_MAIN(OtherProgramsTest)
#include "OtherProgramsTest.moc"
