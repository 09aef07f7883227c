// One box at a time in the whole program, on the real engine: a page's boxes
// wait while any other modal box of the program is up (the user's PDF and
// print dialogs, the calculator's error box, the application's), a click that
// starts nothing claims nothing for the page's own reload or its script's
// `location =`, and a run of sign-ins can be stopped as a run of dialogs can.
#include "Unit4.h"
#include "platform/browser/Dialogs.h"
#include "platform/browser/MainPane.h"
#include "platform/shell/ErrorBox.h"
#include "platform/shell/Guard.h"
#include "support/PaneScript.h"
#include "support/QtTestMain.h"
#include "support/RawHttpServer.h"

#include <QEventLoop>
#include <QMap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>

#include <functional>
#include <stdexcept>

namespace {

enum class PageBox { Alert, Print };
// A page that raises a box of the kind asked for every 100 ms once told to
// start, and counts its tries in its title ("tries N").
std::string BoxingPage() {
    return "<title>loaded</title><p>rates</p><script>var n=0;"
           "function start(kind){setInterval(function(){n++;document.title='tries '+n;"
           "if(kind=='alert')alert('tick');else print();},100);}</script>";
}

int Tries(platform::MainPane& pane) {
    const QString title = pane.title();
    return title.startsWith("tries ") ? title.mid(6).toInt() : 0;
}

// How often the page has asked for a box so far, whatever the answer: its
// tries for an alert (each returns only once answered), the engine's
// requests for a print.
struct Asking {
    platform::MainPane& pane;
    PageBox kind;
    QSignalSpy prints{pane.page(), &QWebEnginePage::printRequested};
    int Count() { return kind == PageBox::Alert ? Tries(pane) - 1 : int(prints.count()); }
    // Waits until the page has asked `more` times beyond now; inside a box,
    // in a loop of its own as a real box's.
    bool More(int more, bool insideABox = false) {
        const int from = Count();
        const auto asked = [&] { return Count() >= from + more; };
        return insideABox ? WaitAsABoxDoes(asked) : QTest::qWaitFor(asked, kLoadTimeoutMs);
    }

    // A box's own event loop, until the sign shows or the bound passes. Not
    // QTest's wait, which would delete at once what the box's opener (a menu)
    // has put off deleting until its own loop runs again.
    static bool WaitAsABoxDoes(const std::function<bool()>& sign) {
        QEventLoop loop;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            if (sign()) loop.quit();
        });
        look.start(10);
        QTimer::singleShot(kLoadTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        return sign();
    }
};

void ClickKeys(TForm1& form, const QStringList& keys) {
    QMap<QString, QPushButton*> byCaption;
    for (QPushButton* b : form.findChildren<QPushButton*>()) byCaption[b->text().trimmed()] = b;
    for (const QString& key : keys) {
        QPushButton* button = byCaption.value(key);
        QVERIFY2(button, qPrintable("no key " + key));
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

// A page's boxes while another box of the program is open: the page starts
// asking inside that box, as soon as it is open.
struct WhileAnotherBox {
    explicit WhileAnotherBox(PageBox kind) : kind(kind) {
        server.Route("/page", RawHttpServer::Ok(BoxingPage()));
    }
    bool Open() { return ShowAndLoad(pane, QString::fromStdString(server.Url("/page"))); }
    // Inside the other box: the page starts, and asks in vain.
    void WhileOpen() {
        pane.page()->runJavaScript(kind == PageBox::Alert ? "start('alert')" : "start('print')");
        pageAsked = asking.More(3, true);
        shownWhileOpen = pageBoxes;
    }
    // The page asked while the box was open, and got no box until it had
    // closed; then its next box shows, and only that one.
    void Check() {
        QVERIFY(pageAsked);
        QCOMPARE(shownWhileOpen, 0);
        QTRY_COMPARE_WITH_TIMEOUT(pageBoxes, 1, kLoadTimeoutMs);
        QVERIFY(asking.More(3));
        QCOMPARE(pageBoxes, 1);
    }

    PageBox kind;
    RawHttpServer server;
    platform::MainPane pane{nullptr};
    Asking asking{pane, kind};
    int pageBoxes = 0;
    int shownWhileOpen = -1;
    bool pageAsked = false;
    platform::ScopedPageDialogPresenter dialogs{[this](const platform::PageDialogRequest&) {
        ++pageBoxes;
        return platform::PageDialogAnswer{true, {}, true};  // and no more of them
    }};
    platform::ScopedPrintPresenter prints{[this](const platform::PrintRequest&) {
        ++pageBoxes;
        return false;
    }};
    platform::ScopedSaveFilePresenter where{[this](const platform::SaveFileRequest&) {
        WhileOpen();
        return platform::SaveFileAnswer();
    }};
    platform::ScopedMessageBoxPresenter messages{[this](const platform::MessageBoxRequest& r) {
        WhileOpen();
        return r.defaultButton;
    }};
};

// The rows of a page's box of each kind.
void KindRows(const char* format) {
    QTest::addColumn<int>("kind");
    QTest::addRow(format, "alert") << int(PageBox::Alert);
    QTest::addRow(format, "print") << int(PageBox::Print);
}

// A page whose title counts its loads, with a link to itself at its foot;
// its alerts stop when the stop is offered, its print box is closed.
struct CleanSlate {
    explicit CleanSlate(PageBox kind) : alerts(kind == PageBox::Alert) {
        server.Route("/page",
                     RawHttpServer::Ok("<title>loading</title><p>rates</p>"
                                       "<a href=\"/page\" style=\"position:absolute;top:240px;"
                                       "left:0;width:200px;height:40px\">again</a><script>"
                                       "var l=(+sessionStorage.loads||0)+1;sessionStorage.loads=l;"
                                       "document.title='load '+l;</script>"));
    }
    bool Open() {
        return ShowAndLoad(pane, QString::fromStdString(server.Url("/page"))) &&
               QTest::qWaitFor([&] { return pane.title() == "load 1"; }, kLoadTimeoutMs);
    }
    // Asks as the page does, and waits until the engine has its answer.
    bool Ask(const QString& sign) {
        if (alerts)
            pane.page()->runJavaScript("alert('a');alert('b');document.title='" + sign + "';");
        else
            pane.page()->runJavaScript("print();document.title='" + sign + "';");
        return QTest::qWaitFor([&] { return pane.title() == sign; }, kLoadTimeoutMs) &&
               (alerts ||
                QTest::qWaitFor([&] { return printRequests.count() > 0; }, kLoadTimeoutMs));
    }
    // The page has asked (the second alert offered the stop); true when it
    // got the boxes it should.
    bool AskFirst() {
        if (!Ask("asked")) return false;
        before = boxes;
        printRequests.clear();
        return before == (alerts ? 2 : 1);
    }
    // The page navigated has its second load, and asks again: the boxes it
    // gets, times two for the alerts.
    void CheckBoxesAfter(int boxesAfter) {
        QTRY_COMPARE_WITH_TIMEOUT(pane.title(), QString("load 2"), kLoadTimeoutMs);
        QVERIFY(Ask("asked again"));
        QCOMPARE(boxes - before, alerts ? 2 * boxesAfter : boxesAfter);
    }

    bool alerts;
    RawHttpServer server;
    int boxes = 0;
    int before = 0;
    platform::ScopedPageDialogPresenter dialogs{[this](const platform::PageDialogRequest& r) {
        ++boxes;
        return platform::PageDialogAnswer{true, {}, r.offerStop};  // stops when offered
    }};
    platform::ScopedPrintPresenter prints{[this](const platform::PrintRequest&) {
        ++boxes;
        return false;
    }};
    platform::MainPane pane{nullptr};
    QSignalSpy printRequests{pane.page(), &QWebEnginePage::printRequested};
};

}  // namespace

class BoxRuleTest : public QObject {
    Q_OBJECT
private slots:
    // The page's box comes while another box of the program is open: it
    // is answered as a closed one, and once that box has closed the page's
    // next one shows (once: the user stops the alerts, cancels the print).
    void aPagesBoxWaitsForThePdfDialog_data() { KindRows("%s over the PDF dialog"); }
    void aPagesBoxWaitsForThePdfDialog() {
        QFETCH(int, kind);
        WhileAnotherBox run{PageBox(kind)};
        QVERIFY(run.Open());
        QVERIFY(ChooseFromMenu(run.pane, {40, 50}, QString::fromUtf8("另存为 PDF…")));
        run.Check();
    }

    void aPagesBoxWaitsForTheCalculatorsErrorBox_data() {
        KindRows("%s over the calculator's error box");
    }
    void aPagesBoxWaitsForTheCalculatorsErrorBox() {
        QFETCH(int, kind);
        WhileAnotherBox run{PageBox(kind)};
        QVERIFY(run.Open());
        ScopedCalculatorState fresh;
        TForm1 calculator;
        calculator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calculator));
        ClickKeys(calculator, {"5", "÷", "0", "="});
        run.Check();
    }

    void aPagesBoxWaitsForTheApplicationsErrorBox_data() {
        KindRows("%s over the application's error box");
    }
    void aPagesBoxWaitsForTheApplicationsErrorBox() {
        QFETCH(int, kind);
        WhileAnotherBox run{PageBox(kind)};
        QVERIFY(run.Open());
        platform::Guard([] { throw std::runtime_error("换算服务没有回答"); });
        run.Check();
    }

    // The user's print dialog opens over the page; its answer counts as the
    // user's, not the page's.
    void anAlertWaitsForTheUsersPrintDialog() {
        WhileAnotherBox run{PageBox::Alert};
        QVERIFY(run.Open());
        {
            platform::ScopedPrintPresenter userPrint([&](const platform::PrintRequest&) {
                run.WhileOpen();
                return false;
            });
            QVERIFY(ChooseFromMenu(run.pane, {40, 50}, QString::fromUtf8("打印…")));
        }
        run.Check();
    }

    // The user stopped the page's alerts, or had its print box; then acts in
    // the pane and the page navigates. A press that starts nothing claims
    // nothing: the page's own reload keeps the stop and the claim, and so
    // does its script's `location =`, which the engine reports as a clicked
    // link.
    void thePagesOwnNavigationAfterAPressOnNothingKeepsTheStop_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("byKey");  // the press on nothing is a key, not a click
        QTest::addColumn<QString>("navigation");
        for (const auto& [kind, name] :
             {std::pair{PageBox::Alert, "alerts"}, std::pair{PageBox::Print, "print"}}) {
            QTest::addRow("%s, a click on nothing", name)
                << int(kind) << false << "location.reload();";
            QTest::addRow("%s, a click on nothing, then location =", name)
                << int(kind) << false << "location = location.href;";
            QTest::addRow("%s, a key, then location =", name)
                << int(kind) << true << "location = location.href;";
        }
    }

    void thePagesOwnNavigationAfterAPressOnNothingKeepsTheStop() {
        QFETCH(int, kind);
        QFETCH(bool, byKey);
        QFETCH(QString, navigation);
        CleanSlate run{PageBox(kind)};
        QVERIFY(run.Open());
        const auto pressOnNothing = [&] {
            if (byKey)
                QTest::keyClick(run.pane.focusProxy(), Qt::Key_A);
            else
                QTest::mouseClick(run.pane.focusProxy(), Qt::LeftButton, {}, {40, 200});
        };
        // After the stop; before the print, whose box it then is (one box
        // per user action).
        if (!run.alerts) pressOnNothing();
        QVERIFY(run.AskFirst());
        if (run.alerts) pressOnNothing();
        run.pane.page()->runJavaScript(navigation);
        run.CheckBoxesAfter(0);
    }

    // The menu's reload and a link the user clicks, or takes with Enter, are
    // the user's: a clean slate.
    void theMenusReloadGivesACleanSlate_data() { KindRows("%s, the menu's reload"); }
    void theMenusReloadGivesACleanSlate() {
        QFETCH(int, kind);
        CleanSlate run{PageBox(kind)};
        QVERIFY(run.Open());
        QVERIFY(run.AskFirst());
        QVERIFY(ChooseFromMenu(run.pane, {40, 200},
                               run.pane.pageAction(QWebEnginePage::Reload)->text()));
        run.CheckBoxesAfter(1);
    }

    void theUsersLinkGivesACleanSlate() {
        CleanSlate run{PageBox::Alert};
        QVERIFY(run.Open());
        QVERIFY(run.AskFirst());
        // The mouse comes over the link, as the user's does, and clicks.
        QSignalSpy hovered(run.pane.page(), &QWebEnginePage::linkHovered);
        QTest::mouseMove(run.pane.focusProxy(), {40, 260});
        QVERIFY(hovered.wait(kLoadTimeoutMs));
        QVERIFY(ClickUntil(run.pane, {40, 260}, [&] { return run.pane.title() == "load 2"; }));
        run.CheckBoxesAfter(1);
    }

    void enterOnTheFocusedLinkGivesACleanSlate() {
        CleanSlate run{PageBox::Alert};
        QVERIFY(run.Open());
        QVERIFY(run.AskFirst());
        run.pane.page()->runJavaScript("document.querySelector('a').focus();");
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(run.pane, "document.activeElement.tagName"),
                                  QString("A"), kLoadTimeoutMs);
        QTest::keyClick(run.pane.focusProxy(), Qt::Key_Return);
        run.CheckBoxesAfter(1);
    }

    // A page that asks for a password again and again: the box offers to
    // stop the page's boxes by its third, and once stopped none comes.
    void aRunOfSignInsCanBeStopped() {
        RawHttpServer server;
        server.Route("/page", RawHttpServer::Ok("<p>rates</p><script>setInterval(function(){"
                                                "fetch('/auth');},300);</script>"));
        server.Route("/auth", RawHttpServer::KeptOpen("HTTP/1.1 401 Unauthorized\r\n"
                                                      "WWW-Authenticate: Basic realm=\"Rates\"\r\n",
                                                      ""));
        QList<bool> offered;  // for each box
        platform::ScopedSignInPresenter signIn(
            [&](const platform::SignInRequest& r) -> platform::SignInAnswer {
                offered << r.offerStop;
                platform::SignInAnswer cancelled;
                cancelled.stopDialogs = r.offerStop;
                return cancelled;
            });
        platform::MainPane pane(nullptr);
        QVERIFY(ShowAndLoad(pane, QString::fromStdString(server.Url("/page"))));
        QTRY_VERIFY_WITH_TIMEOUT(offered.contains(true), kLoadTimeoutMs);
        QVERIFY2(offered.indexOf(true) <= 2, qPrintable(QString::number(offered.indexOf(true))));
        const qsizetype shown = offered.size();
        const std::size_t requests = server.RequestsFor("/auth");
        QTRY_VERIFY_WITH_TIMEOUT(server.RequestsFor("/auth") >= requests + 3, kLoadTimeoutMs);
        QCOMPARE(offered.size(), shown);
    }
};

QUORVANE_QTEST_MAIN(BoxRuleTest)
#include "BoxRuleTest.moc"
