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
enum class Other { PdfDialog, PrintDialog, CalculatorError, ApplicationError };
// What navigates the page once the user has stopped its boxes: the page
// itself after a click on nothing (a reload, a script's `location =`) or after
// a key (`location =`), the menu's reload, a link the user clicks or takes
// with Enter.
enum class Then {
    PagesReload,
    PagesLocation,
    PagesLocationAfterAKey,
    MenusReload,
    UsersLink,
    UsersLinkByEnter
};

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

}  // namespace

class BoxRuleTest : public QObject {
    Q_OBJECT
private slots:
    // The page's box comes while another box of the program is open: it
    // is answered as a closed one, and once that box has closed the page's
    // next one shows (once: the user stops the alerts, cancels the print).
    void aPagesBoxWaitsForTheProgramsOwn_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("other");
        for (const auto& [kind, name] :
             {std::pair{PageBox::Alert, "alert"}, std::pair{PageBox::Print, "print"}}) {
            QTest::addRow("%s over the PDF dialog", name) << int(kind) << int(Other::PdfDialog);
            QTest::addRow("%s over the calculator's error box", name)
                << int(kind) << int(Other::CalculatorError);
            QTest::addRow("%s over the application's error box", name)
                << int(kind) << int(Other::ApplicationError);
        }
        QTest::addRow("alert over the print dialog")
            << int(PageBox::Alert) << int(Other::PrintDialog);
    }

    void aPagesBoxWaitsForTheProgramsOwn() {
        QFETCH(int, kind);
        QFETCH(int, other);
        RawHttpServer server;
        server.Route("/page", RawHttpServer::Ok(BoxingPage()));
        platform::MainPane pane(nullptr);
        QVERIFY(ShowAndLoad(pane, QString::fromStdString(server.Url("/page"))));
        Asking asking{pane, PageBox(kind)};

        int pageBoxes = 0;
        platform::ScopedPageDialogPresenter dialogs([&](const platform::PageDialogRequest&) {
            ++pageBoxes;
            return platform::PageDialogAnswer{true, {}, true};  // and no more of them
        });
        platform::ScopedPrintPresenter prints([&](const platform::PrintRequest&) {
            ++pageBoxes;
            return false;
        });
        // The other box, while it is open: the page starts, and asks in vain.
        int shownWhileOpen = -1;
        bool pageAsked = false;
        const auto whileOpen = [&] {
            pane.page()->runJavaScript(PageBox(kind) == PageBox::Alert ? "start('alert')"
                                                                       : "start('print')");
            pageAsked = asking.More(3, true);
            shownWhileOpen = pageBoxes;
        };
        platform::ScopedSaveFilePresenter where([&](const platform::SaveFileRequest&) {
            whileOpen();
            return platform::SaveFileAnswer();
        });
        platform::ScopedMessageBoxPresenter messages([&](const platform::MessageBoxRequest& r) {
            whileOpen();
            return r.defaultButton;
        });
        ScopedCalculatorState fresh;
        TForm1 calculator;
        switch (Other(other)) {
            case Other::PdfDialog:
                QVERIFY(ChooseFromMenu(pane, {40, 50}, QString::fromUtf8("另存为 PDF…")));
                break;
            case Other::PrintDialog:
                // The user's print dialog opens over the page; its answer
                // counts as the user's, not the page's.
                {
                    platform::ScopedPrintPresenter userPrint([&](const platform::PrintRequest&) {
                        whileOpen();
                        return false;
                    });
                    QVERIFY(ChooseFromMenu(pane, {40, 50}, QString::fromUtf8("打印…")));
                }
                break;
            case Other::CalculatorError:
                calculator.show();
                QVERIFY(QTest::qWaitForWindowExposed(&calculator));
                ClickKeys(calculator, {"5", "÷", "0", "="});
                break;
            case Other::ApplicationError:
                platform::Guard([] { throw std::runtime_error("换算服务没有回答"); });
                break;
        }
        QVERIFY(pageAsked);
        QCOMPARE(shownWhileOpen, 0);
        // Closed: the page's next box shows, and only that one.
        QTRY_COMPARE_WITH_TIMEOUT(pageBoxes, 1, kLoadTimeoutMs);
        QVERIFY(asking.More(3));
        QCOMPARE(pageBoxes, 1);
    }

    // The user stopped the page's alerts, or had its print box; then acts in
    // the pane and the page navigates. A click that starts nothing claims
    // nothing: the page's own reload keeps the stop and the claim, and so
    // does its script's `location =`, which the engine reports as a clicked
    // link. The menu's reload and a link the user clicks are the user's: a
    // clean slate.
    void onlyTheUsersNavigationGivesACleanSlate_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("then");
        QTest::addColumn<int>("boxesAfter");
        for (const auto& [kind, name] :
             {std::pair{PageBox::Alert, "alerts"}, std::pair{PageBox::Print, "print"}}) {
            QTest::addRow("%s, a click on nothing", name)
                << int(kind) << int(Then::PagesReload) << 0;
            QTest::addRow("%s, the menu's reload", name)
                << int(kind) << int(Then::MenusReload) << 1;
            QTest::addRow("%s, a click on nothing, then location =", name)
                << int(kind) << int(Then::PagesLocation) << 0;
            QTest::addRow("%s, a key, then location =", name)
                << int(kind) << int(Then::PagesLocationAfterAKey) << 0;
        }
        QTest::newRow("alerts, the user's link")
            << int(PageBox::Alert) << int(Then::UsersLink) << 1;
        QTest::newRow("alerts, Enter on the focused link")
            << int(PageBox::Alert) << int(Then::UsersLinkByEnter) << 1;
    }

    void onlyTheUsersNavigationGivesACleanSlate() {
        QFETCH(int, kind);
        QFETCH(int, then);
        QFETCH(int, boxesAfter);
        const bool alerts = PageBox(kind) == PageBox::Alert;
        RawHttpServer server;
        server.Route("/page",
                     RawHttpServer::Ok("<title>loading</title><p>rates</p>"
                                       "<a href=\"/page\" style=\"position:absolute;top:240px;"
                                       "left:0;width:200px;height:40px\">again</a><script>"
                                       "var l=(+sessionStorage.loads||0)+1;sessionStorage.loads=l;"
                                       "document.title='load '+l;</script>"));
        int boxes = 0;
        platform::ScopedPageDialogPresenter dialogs([&](const platform::PageDialogRequest& r) {
            ++boxes;
            return platform::PageDialogAnswer{true, {}, r.offerStop};  // stops when offered
        });
        platform::ScopedPrintPresenter prints([&](const platform::PrintRequest&) {
            ++boxes;
            return false;
        });
        platform::MainPane pane(nullptr);
        QVERIFY(ShowAndLoad(pane, QString::fromStdString(server.Url("/page"))));
        QTRY_COMPARE_WITH_TIMEOUT(pane.title(), QString("load 1"), kLoadTimeoutMs);
        QSignalSpy printRequests(pane.page(), &QWebEnginePage::printRequested);
        // Asks as the page does, and waits until the engine has its answer.
        const auto ask = [&](const QString& sign) {
            if (alerts)
                pane.page()->runJavaScript("alert('a');alert('b');document.title='" + sign + "';");
            else
                pane.page()->runJavaScript("print();document.title='" + sign + "';");
            return QTest::qWaitFor([&] { return pane.title() == sign; }, kLoadTimeoutMs) &&
                   (alerts ||
                    QTest::qWaitFor([&] { return printRequests.count() > 0; }, kLoadTimeoutMs));
        };
        // The press on nothing: after the stop; before the print, whose box
        // it then is (one box per user action).
        const bool byThePage = Then(then) == Then::PagesReload ||
                               Then(then) == Then::PagesLocation ||
                               Then(then) == Then::PagesLocationAfterAKey;
        const auto pressOnNothing = [&] {
            if (Then(then) == Then::PagesLocationAfterAKey)
                QTest::keyClick(pane.focusProxy(), Qt::Key_A);
            else
                QTest::mouseClick(pane.focusProxy(), Qt::LeftButton, {}, {40, 200});
        };
        if (byThePage && !alerts) pressOnNothing();
        QVERIFY(ask("asked"));
        const int before = boxes;
        QCOMPARE(before, alerts ? 2 : 1);  // the second alert offered the stop

        printRequests.clear();
        if (byThePage && alerts) pressOnNothing();
        switch (Then(then)) {
            case Then::PagesReload:
                pane.page()->runJavaScript("location.reload();");
                break;
            case Then::PagesLocation:
            case Then::PagesLocationAfterAKey:
                pane.page()->runJavaScript("location = location.href;");
                break;
            case Then::MenusReload:
                QVERIFY(ChooseFromMenu(pane, {40, 200},
                                       pane.pageAction(QWebEnginePage::Reload)->text()));
                break;
            case Then::UsersLink: {
                // The mouse comes over the link, as the user's does, and clicks.
                QSignalSpy hovered(pane.page(), &QWebEnginePage::linkHovered);
                QTest::mouseMove(pane.focusProxy(), {40, 260});
                QVERIFY(hovered.wait(kLoadTimeoutMs));
                QVERIFY(ClickUntil(pane, {40, 260}, [&] { return pane.title() == "load 2"; }));
                break;
            }
            case Then::UsersLinkByEnter:
                pane.page()->runJavaScript("document.querySelector('a').focus();");
                QTRY_COMPARE_WITH_TIMEOUT(Evaluate(pane, "document.activeElement.tagName"),
                                          QString("A"), kLoadTimeoutMs);
                QTest::keyClick(pane.focusProxy(), Qt::Key_Return);
                break;
        }
        QTRY_COMPARE_WITH_TIMEOUT(pane.title(), QString("load 2"), kLoadTimeoutMs);
        QVERIFY(ask("asked again"));
        QCOMPARE(boxes - before, alerts ? 2 * boxesAfter : boxesAfter);
    }

    // A page that asks for a password again and again: the box offers to
    // stop the page's boxes by its third, and once stopped none comes.
    void aRunOfSignInsCanBeStopped() {
        RawHttpServer server;
        server.Route("/page", RawHttpServer::Ok("<p>rates</p><script>setInterval(function(){"
                                                "fetch('/auth');},300);</script>"));
        server.Route("/auth", RawHttpServer::Reply{"HTTP/1.1 401 Unauthorized\r\n"
                                                   "WWW-Authenticate: Basic realm=\"Rates\"\r\n"
                                                   "Content-Length: 0\r\n\r\n",
                                                   false,
                                                   false,
                                                   {}});
        QList<bool> offered;  // for each box
        platform::ScopedSignInPresenter signIn(
            [&](const platform::SignInRequest& r) -> platform::SignInAnswer {
                offered << r.offerStop;
                platform::SignInAnswer cancelled;
                cancelled.stopDialogs = r.offerStop;
                return cancelled;
            });
        const auto signIns = [&] {
            int n = 0;
            for (const std::string& r : server.Requests()) n += r.rfind("GET /auth ", 0) == 0;
            return n;
        };
        platform::MainPane pane(nullptr);
        QVERIFY(ShowAndLoad(pane, QString::fromStdString(server.Url("/page"))));
        QTRY_VERIFY_WITH_TIMEOUT(offered.contains(true), kLoadTimeoutMs);
        QVERIFY2(offered.indexOf(true) <= 2, qPrintable(QString::number(offered.indexOf(true))));
        const qsizetype shown = offered.size();
        const int requests = signIns();
        QTRY_VERIFY_WITH_TIMEOUT(signIns() >= requests + 3, kLoadTimeoutMs);
        QCOMPARE(offered.size(), shown);
    }
};

QUORVANE_QTEST_MAIN(BoxRuleTest)
#include "BoxRuleTest.moc"
