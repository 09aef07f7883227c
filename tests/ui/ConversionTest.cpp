// The convert and quick buttons in the real main window, with the real HTTP
// client against a scripted loopback server.
#include "Startup.h"
#include "Unit1.h"
#include "forex/ConverterReply.h"
#include "platform/browser/DeferredPane.h"
#include "platform/browser/MainPane.h"
#include "platform/browser/PaneFactory.h"
#include "platform/browser/ResultPane.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/shell/ErrorBox.h"
#include "platform/shell/WaitWhile.h"
#include "support/AccessibilityEvents.h"
#include "support/ErrorBoxes.h"
#include "support/FailingCodePage.h"
#include "support/FakeRun.h"
#include "support/PaneScript.h"
#include "support/QtTestMain.h"
#include "support/RawHttpServer.h"
#include "support/RealPane.h"
#include "support/TestData.h"

#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qwindowsysteminterface.h>
#include <private/qguiapplication_p.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <atomic>
#include <functional>
#include <optional>

namespace {

forex::Settings SettingsFor(const RawHttpServer& converter) {
    forex::Settings s = forex::BuiltInSettings();
    s.MakerWebHost = "127.0.0.1:9";  // the main pane's start page is not looked at here
    s.ConverterHost = converter.HostAndPort();
    s.ConverterDomain = "xe.com";
    return s;
}

// The sample converter page names its mid-market link on www.xe.com; served
// from loopback it must name the host the request went to.
std::string ConverterPage(const RawHttpServer& converter) {
    std::string page = ReadTestData("converter-page.html");
    const std::string from = "http://www.xe.com/faq.htm";
    page.replace(page.find(from), from.size(), "http://" + converter.HostAndPort() + "/faq.htm");
    return page;
}

QString Fragment() { return QString::fromStdString(ReadTestData("converter-fragment.html")); }

// The converter's page, held until the test lets it go.
RawHttpServer::Reply HeldPage(const RawHttpServer& converter) {
    RawHttpServer::Reply held = RawHttpServer::Ok(ConverterPage(converter));
    held.held = true;
    return held;
}

// xdotool, when the test runs on X11 and it is installed; empty otherwise.
QString XdotoolOnX11() {
    return QGuiApplication::platformName() == "xcb" ? QStandardPaths::findExecutable("xdotool")
                                                    : QString();
}

// A converter whose first reply is held until the test lets it go, and
// which answers every later request at once.
struct HeldFirstReply {
    RawHttpServer converter;
    HeldFirstReply() {
        converter.Queue(HeldPage(converter));
        converter.SetDefaultReply(RawHttpServer::Ok(ConverterPage(converter)));
    }
};

// The request line a conversion sends.
std::string ConversionLine(const std::string& amount, const std::string& from,
                           const std::string& to) {
    return "GET /ucc/convert.cgi?template=zh&Amount=" + amount + "&From=" + from + "&To=" + to +
           " HTTP/1.1";
}

// The request line of a recorded request.
std::string RequestLine(const std::string& request) {
    return request.substr(0, request.find("\r\n"));
}

// The main window on recording panes and the real HTTP client, shown in its
// converter view.
struct ConverterView : FakeRun {
    explicit ConverterView(const RawHttpServer& converter)
        : FakeRun(SettingsFor(converter), std::make_unique<platform::CurlHttpClient>()) {
        w.ShowCentred();
        w.SpeedButton3Click();
    }
};

// Acts once, as soon as the server has had so many requests: from inside the
// conversion's wait, which still runs timers.
class OnceAsked {
public:
    OnceAsked(const RawHttpServer& server, std::function<void()> act, std::size_t requests = 1) {
        QObject::connect(&timer_, &QTimer::timeout,
                         [this, &server, act = std::move(act), requests] {
                             if (server.Requests().size() < requests) return;
                             timer_.stop();
                             act();
                         });
        timer_.start(10);
    }

private:
    QTimer timer_;
};

// Acts once, as soon as the condition holds; looked at from inside the
// conversion's wait too.
class OnceTrue {
public:
    OnceTrue(std::function<bool()> condition, std::function<void()> act) {
        QObject::connect(&timer_, &QTimer::timeout,
                         [this, condition = std::move(condition), act = std::move(act)] {
                             if (!condition()) return;
                             timer_.stop();
                             act();
                         });
        timer_.start(10);
    }

private:
    QTimer timer_;
};

// Counts the presses and releases of a mouse button a widget receives; for a
// window, as the window system brings them, ahead of any filter installed
// before.
class PressCount final : public QObject {
public:
    explicit PressCount(QWidget* widget) : widget_(widget) {
        if (widget->isWindow())
            qApp->installEventFilter(this);
        else
            widget->installEventFilter(this);
    }
    int presses = 0;
    int releases = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (widget_->isWindow() && watched != widget_->windowHandle()) return false;
        presses += event->type() == QEvent::MouseButtonPress;
        releases += event->type() == QEvent::MouseButtonRelease;
        return false;
    }

private:
    QWidget* widget_;
};

// The real client, counting how many requests are under way at once.
class OverlapWatch final : public forex::HttpClient {
public:
    struct Counts {
        std::atomic<int> now{0};
        std::atomic<int> most{0};
    };
    explicit OverlapWatch(std::shared_ptr<Counts> counts) : counts_(std::move(counts)) {}
    std::string Get(const std::string& address, const forex::StopFlag* stop = nullptr) override {
        const int now = ++counts_->now;
        for (int most = counts_->most;
             now > most && !counts_->most.compare_exchange_weak(most, now);) {
        }
        struct Leave {
            std::atomic<int>& now;
            ~Leave() { --now; }
        } leave{counts_->now};
        return inner_.Get(address, stop);
    }

private:
    platform::CurlHttpClient inner_;
    std::shared_ptr<Counts> counts_;
};

// Input as the window system delivers it: queued for the event loop, the way
// a real click or key press arrives.
void QueueClick(QWidget* target) {
    QWidget* window = target->window();
    const QPointF local = target->mapTo(window, target->rect().center());
    const QPointF global = target->mapToGlobal(target->rect().center());
    QWindow* handle = window->windowHandle();
    QWindowSystemInterface::handleMouseEvent(handle, local, global, Qt::LeftButton, Qt::LeftButton,
                                             QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent(handle, local, global, Qt::NoButton, Qt::LeftButton,
                                             QEvent::MouseButtonRelease);
}

// A finger's tap on the widget, as a touch screen brings it.
void QueueTap(QWidget* target) {
    static QPointingDevice* const screen = QTest::createTouchDevice();
    QWindowSystemInterface::TouchPoint point;
    point.id = 1;
    point.pressure = 1;
    point.area =
        QRectF(target->mapToGlobal(QPointF(target->rect().center())) - QPointF(2, 2), QSizeF(4, 4));
    point.state = QEventPoint::State::Pressed;
    QWindow* handle = target->window()->windowHandle();
    QWindowSystemInterface::handleTouchEvent(handle, screen, {point});
    point.state = QEventPoint::State::Released;
    QWindowSystemInterface::handleTouchEvent(handle, screen, {point});
}

// What the window system has queued is delivered now, as its next turn
// of the event loop would: inside a wait, the wait sees it.
void DeliverQueuedInput() { QWindowSystemInterface::flushWindowSystemEvents(); }

void QueueKey(QWidget* window, Qt::Key key, const QString& text) {
    QWindowSystemInterface::handleKeyEvent(window->windowHandle(), QEvent::KeyPress, key,
                                           Qt::NoModifier, text);
    QWindowSystemInterface::handleKeyEvent(window->windowHandle(), QEvent::KeyRelease, key,
                                           Qt::NoModifier, text);
}

}  // namespace

// A conversion on the converter view whose reply the server holds until the
// test lets it go (a box the user answers lets it go too); what the test does
// runs once, inside the conversion's wait, as soon as the request has come. A
// watchdog lets go of everything once a test has failed.
struct HeldConversion {
    HeldConversion() {
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            failed = true;
            converter.ReleaseHeld();
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
            QCoreApplication::exit(1);
        });
        watchdog.setSingleShot(true);
        watchdog.start(kLoadTimeoutMs);
    }

    void During(std::function<void()> act) { duringTheWait.emplace(converter, std::move(act)); }
    // Returns once the wait has ended.
    void Convert() {
        QTest::mouseClick(view.w.Button4, Qt::LeftButton);
        QVERIFY(view.w.isVisible());
    }
    // The wait has ended and started nothing: one request, the results
    // written, the boxes told.
    void CheckEnded(int results, const QStringList& boxes) {
        QVERIFY(!failed);
        QVERIFY(!view.w.Converting());
        QCOMPARE(platform::WaitLoopEntries() - waits, 1);  // no conversion started since
        QCOMPARE(converter.Requests().size(), std::size_t(1));
        QCOMPARE(view.panes.result->bodies.size(), results);
        QCOMPARE(told, boxes);
    }

    RawHttpServer converter;
    const bool held = (converter.SetDefaultReply(HeldPage(converter)), true);
    QStringList told;
    platform::ScopedMessageBoxPresenter presenter{[this](const platform::MessageBoxRequest& r) {
        told << r.text;
        const auto answer = platform::PresentForReal(r);
        converter.ReleaseHeld();  // the conversion ends once the box is answered
        return answer;
    }};
    ConverterView view{converter};
    const bool exposed = QTest::qWaitForWindowExposed(&view.w);
    bool failed = false;
    QTimer watchdog;
    const int waits = platform::WaitLoopEntries();
    std::optional<OnceAsked> duringTheWait;
};

class ConversionTest : public QObject {
    Q_OBJECT
private slots:
    void quickButtonsConvertTheirPairs_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("query");
        QTest::newRow("人民币->卢布") << 2 << 58 << 237 << "From=CNY&To=RUB";
        QTest::newRow("人民币->美元") << 3 << 58 << 3 << "From=CNY&To=USD";
        QTest::newRow("卢布->人民币") << 4 << 237 << 58 << "From=RUB&To=CNY";
        QTest::newRow("美元->人民币") << 5 << 3 << 58 << "From=USD&To=CNY";
    }

    void quickButtonsConvertTheirPairs() {
        QFETCH(int, button);
        QFETCH(int, source);
        QFETCH(int, target);
        QFETCH(QString, query);
        RawHttpServer converter;
        converter.SetDefaultReply(RawHttpServer::Ok(ConverterPage(converter)));
        ConverterView view(converter);
        Tformmain& w = view.w;
        FakePaneFactory& panes = view.panes;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.ListBox1->setCurrentRow(100);
        w.ListBox2->setCurrentRow(101);
        w.Edit1->setText("250");

        QPushButton* buttons[] = {nullptr, nullptr, w.Button2, w.Button3, w.Button4, w.Button5};
        QTest::mouseClick(buttons[button], Qt::LeftButton);

        QCOMPARE(w.ListBox1->currentRow(), source);
        QCOMPARE(w.ListBox2->currentRow(), target);
        const auto requests = converter.Requests();
        QCOMPARE(requests.size(), 1u);
        QCOMPARE(QString::fromStdString(RequestLine(requests[0])),
                 "GET /ucc/convert.cgi?template=zh&Amount=250&" + query + " HTTP/1.1");
        QCOMPARE(panes.result->bodies, QStringList{Fragment()});
        QCOMPARE(w.Edit1->text(), QString("250"));
        QCOMPARE(w.edt1->text(), QString::fromUtf8("中国"));
    }

    // A screen reader hears that the program waits and then the result,
    // while the keys stay on the button pressed: each is a notification it
    // speaks as it shows.
    void theWaitAndTheResultAreAnnounced() {
        RawHttpServer converter;
        converter.SetDefaultReply(RawHttpServer::Ok(ConverterPage(converter)));
        ConverterView view(converter);
        Tformmain& w = view.w;
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Button1->setFocus(Qt::TabFocusReason);
        AccessibilityEvents spoken;
        QVERIFY(AccessibilityEvents::Available());
        QTest::keyClick(w.windowHandle(), Qt::Key_Space);
        QCOMPARE(view.panes.result->bodies.size(), 1);
        const QStringList said = spoken.Said();
        QCOMPARE(said.size(), 2);
        QCOMPARE(said[0], QString::fromUtf8("换算进度"));
        QVERIFY2(said[1].startsWith(QString::fromUtf8("换算结果：")) &&
                     said[1].contains("100.00 CNY = 445.137 RUB"),
                 qPrintable(said[1]));
        QCOMPARE(QApplication::focusWidget(), w.Button1);
    }

    void convertButtonSendsTheSelectionsAndTheEncodedAmount() {
        RawHttpServer converter;
        converter.SetDefaultReply(RawHttpServer::Ok(ConverterPage(converter)));
        ConverterView view(converter);
        Tformmain& w = view.w;
        FakePaneFactory& panes = view.panes;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.ListBox1->setCurrentRow(75);   // Cura?o (ANG)
        w.ListBox2->setCurrentRow(301);  // the second US dollar
        w.Edit1->setText(QString::fromUtf8("1 000&From=XXX#一"));
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        w.Edit1->setText("");
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        const auto requests = converter.Requests();
        QCOMPARE(requests.size(), 2u);
        QCOMPARE(
            RequestLine(requests[0]),
            std::string("GET /ucc/convert.cgi?template=zh&Amount=1%20000%26From%3DXXX%23%E4%B8%80"
                        "&From=ANG&To=USD HTTP/1.1"));
        QCOMPARE(RequestLine(requests[1]),
                 std::string("GET /ucc/convert.cgi?template=zh&Amount=&From=ANG&To=USD HTTP/1.1"));
        QCOMPARE(panes.result->bodies.size(), 2);  // each press replaces the body
    }

    void failuresShowTheErrorBoxAndKeepThePane_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("status") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")
                                << "HTTP/1.1 404 Not Found.";
        QTest::newRow("cut off") << QByteArray("HTTP/1.1 200 OK\r\n")
                                 << "Connection Closed Gracefully.";
        QTest::newRow("no result table")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 21\r\n\r\n<html>nothing</html>\n")
            << QString::fromUtf8("换算服务的回复中没有找到换算结果.");
        QTest::newRow("a byte over the cap")
            << "HTTP/1.1 200 OK\r\n\r\n" + QByteArray((4 << 20) + 1, '\x01')
            << QString::fromUtf8("换算服务的回复太大（超过 4 MiB），已停止接收.");
        QTest::newRow("gzip transfer coding")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n\x1f\x8b")
            << QString::fromUtf8("换算服务的回复使用了不支持的传输编码（gzip）.");
        QByteArray flood = "HTTP/1.1 200 OK\r\n";
        for (int i = 0; i < 300; ++i) flood += "X-Filler: " + QByteArray(1000, 'f') + "\r\n";
        QTest::newRow("header flood")
            << flood + "\r\n"
            << QString::fromUtf8("换算服务的回复头部太大（超过 64 KiB），已停止接收.");
        QTest::newRow("status line with control and direction characters")
            << QByteArray("HTTP/1.1 503 \x1b[31mBusy\xe2\x80\xae\r\nContent-Length: 0\r\n\r\n")
            << "HTTP/1.1 503 [31mBusy.";
    }

    void failuresShowTheErrorBoxAndKeepThePane() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        ErrorBoxes boxes;
        RawHttpServer converter;
        converter.Queue(RawHttpServer::Ok(ConverterPage(converter)));
        converter.Queue(RawHttpServer::AsIs(reply.toStdString()));
        ConverterView view(converter);
        Tformmain& w = view.w;
        FakePaneFactory& panes = view.panes;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(panes.result->bodies.size(), 1);
        QTest::mouseClick(w.Button4, Qt::LeftButton);
        QCOMPARE(boxes.shown, QStringList{message});
        QCOMPARE(panes.result->bodies.size(), 1);  // nothing new written
        QCOMPARE(w.ListBox1->currentRow(), 237);   // the quick button's selections stay
        QCOMPARE(w.ListBox2->currentRow(), 58);
    }

    void refusedConnectionIsASocketError() {
        ErrorBoxes boxes;
        quint16 port;
        {
            RawHttpServer closed;
            port = closed.Port();
        }
        forex::Settings settings = forex::BuiltInSettings();
        settings.MakerWebHost = "127.0.0.1:9";
        settings.ConverterHost = "127.0.0.1:" + std::to_string(port);
        FakeRun fake(settings, std::make_unique<platform::CurlHttpClient>());
        QTest::mouseClick(fake.w.Button1, Qt::LeftButton);
        QCOMPARE(boxes.shown, QStringList{"Socket Error # 111\nConnection refused."});
    }

    void theWindowsKeepRunningWhileTheConverterAnswers() {
        RawHttpServer converter;
        converter.Queue(HeldPage(converter));
        ConverterView view(converter);
        Tformmain& w = view.w;
        FakePaneFactory& panes = view.panes;
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // Once the request has come, the wait is looked at, then the reply let go.
        bool sawWait = false;
        OnceAsked onceAsked(converter, [&] {
            sawWait = w.Converting() && QApplication::overrideCursor() &&
                      QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            converter.ReleaseHeld();
        });
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QVERIFY(sawWait);
        QVERIFY(!w.Converting());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(panes.result->bodies, QStringList{Fragment()});
    }

    // The ways a wait ends before the converter answers: Esc and the 停止
    // button stop it and drop the input queued with them; the window
    // system's close closes the window at once.
    void escStopsAWait() {
        StopAWait(
            [](Tformmain& w) {
                QueueKey(&w, Qt::Key_Escape, "\x1b");
                QueueClick(w.Button5);  // dropped with the stop
            },
            false);
    }

    void theStopButtonStopsAWait() {
        StopAWait(
            [](Tformmain& w) {
                QueueClick(w.pnlWait->StopButton());
                QueueClick(w.Button5);
            },
            false);
    }

    void theWindowSystemsCloseEndsAWait() {
        StopAWait([](Tformmain& w) { QWindowSystemInterface::handleCloseEvent(w.windowHandle()); },
                  true);
    }

    // The wait holds the input of the main window and nothing else; it hands
    // over only input meant for the window under it, never after a close;
    // one conversion runs at a time.
    void aBoxOpenedDuringTheWaitIsAnswered() {
        HeldConversion run;
        QVERIFY(run.exposed);
        std::optional<OnceTrue> answerTheBox;
        run.During([&] {
            platform::TellUser(QString::fromUtf8("下载没能保存"));
            answerTheBox.emplace(
                [] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    return box && box->windowHandle() && box->windowHandle()->isExposed();
                },
                [] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    QueueClick(box->button(QMessageBox::Ok));
                });
        });
        run.Convert();
        run.CheckEnded(1, QStringList{QString::fromUtf8("下载没能保存.")});
    }

    void aCloseWithAClickHeldStartsNothingAndTheApplicationQuits() {
        HeldConversion run;
        QVERIFY(run.exposed);
        Tformmain& w = run.view.w;
        run.During([&] {
            QueueClick(w.Button3);
            DeliverQueuedInput();
            QWindowSystemInterface::handleCloseEvent(w.windowHandle());
        });
        QTimer::singleShot(0, &w, [&] { QTest::mouseClick(w.Button4, Qt::LeftButton); });
        QCOMPARE(QCoreApplication::exec(), 0);  // the last window closed
        QVERIFY(!w.isVisible());
        DeliverQueuedInput();  // nothing the window system still has starts anything
        QCoreApplication::sendPostedEvents();
        run.CheckEnded(0, {});
    }

    void aClickOnTheNoticesTextIsNotHandedOver() {
        HeldConversion run;
        QVERIFY(run.exposed);
        Tformmain& w = run.view.w;
        PressCount beneathTheNotice(w.WebBrowser2->Widget());
        PressCount amount(w.Edit1);
        run.During([&] {
            QLabel* what = nullptr;
            for (QLabel* label : w.pnlWait->findChildren<QLabel*>())
                if (label->text() == QString::fromUtf8("正在换算…")) what = label;
            QVERIFY(what);
            QueueClick(what);
            QueueClick(w.Edit1);
            DeliverQueuedInput();
            run.converter.ReleaseHeld();
        });
        run.Convert();
        QTRY_COMPARE_WITH_TIMEOUT(amount.presses, 1, kLoadTimeoutMs);  // handed over
        QCOMPARE(beneathTheNotice.presses, 0);
        run.CheckEnded(1, {});
    }

    void aTapOnStopStops() {
        HeldConversion run;
        QVERIFY(run.exposed);
        run.During([&] { QueueTap(run.view.w.pnlWait->StopButton()); });
        run.Convert();
        run.CheckEnded(0, {});
    }

    void aScreenReadersPressOnTheConvertButtonStartsNothing() {
        HeldConversion run;
        QVERIFY(run.exposed);
        Tformmain& w = run.view.w;
        QMetaObject::Connection pressed;
        run.During([&] {
            pressed = QObject::connect(w.Button1, &QPushButton::clicked, [&] {
                QObject::disconnect(pressed);
                run.converter.ReleaseHeld();
            });
            QAccessible::queryAccessibleInterface(w.Button1)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
        });
        run.Convert();
        run.CheckEnded(1, {});
    }

    // Clicks held on X11 are handed over where they were made: real X events,
    // made by xdotool through the X server's test extension, whose pointer
    // points each later event of the device moves. Run under Xvfb by its
    // own test entry; skipped on the offscreen platform.
    void clicksHeldOnX11LandWhereTheyWereMade() {
        const QString xdotool = XdotoolOnX11();
        if (xdotool.isEmpty())
            QSKIP("needs X11 and xdotool (the X11 test entry and the test command bring both)");
        HeldFirstReply first;
        RawHttpServer& converter = first.converter;
        ConverterView view(converter);
        Tformmain& w = view.w;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const auto click = [&](QWidget* target) {
            const QPoint at = target->mapToGlobal(target->rect().center());
            return QProcess::execute(xdotool, {"mousemove", QString::number(at.x()),
                                               QString::number(at.y()), "click", "1"}) == 0;
        };
        bool clicked = false;
        OnceAsked duringTheWait(converter, [&] {
            PressCount seen(&w);  // as they reach the window, before the wait holds them
            clicked = click(w.Button4) && click(w.Button5) &&
                      QTest::qWaitFor([&] { return seen.releases == 2; }, kLoadTimeoutMs);
            converter.ReleaseHeld();
        });
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QVERIFY(clicked);
        QTRY_COMPARE_WITH_TIMEOUT(converter.Requests().size(), std::size_t(3), kLoadTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!w.Converting(), kLoadTimeoutMs);
        const auto requests = converter.Requests();
        QCOMPARE(RequestLine(requests[1]), ConversionLine("100", "RUB", "CNY"));
        QCOMPARE(RequestLine(requests[2]), ConversionLine("100", "USD", "CNY"));
    }

    // A double click, and a run of quick clicks, on a quick button during a
    // wait: each click is a conversion, in order, and the button is drawn up
    // afterwards. Real X events, as above; run by the X11 test entry.
    void quickClicksHeldOnX11AreEachAConversion_data() {
        QTest::addColumn<int>("clicks");
        QTest::newRow("a double click") << 2;
        QTest::newRow("ten quick clicks") << 10;
    }

    void quickClicksHeldOnX11AreEachAConversion() {
        QFETCH(int, clicks);
        const QString xdotool = XdotoolOnX11();
        if (xdotool.isEmpty())
            QSKIP("needs X11 and xdotool (the X11 test entry and the test command bring both)");
        HeldFirstReply first;
        RawHttpServer& converter = first.converter;
        ConverterView view(converter);
        Tformmain& w = view.w;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        bool clicked = false;
        OnceAsked duringTheWait(converter, [&] {
            PressCount seen(&w);
            const QPoint at = w.Button4->mapToGlobal(w.Button4->rect().center());
            // 150 ms apart: each pair within the double-click time.
            clicked =
                QProcess::execute(xdotool, {"mousemove", QString::number(at.x()),
                                            QString::number(at.y()), "click", "--repeat",
                                            QString::number(clicks), "--delay", "150", "1"}) == 0 &&
                QTest::qWaitFor([&] { return seen.releases == clicks; }, kLoadTimeoutMs);
            converter.ReleaseHeld();
        });
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QVERIFY(clicked);
        QTRY_COMPARE_WITH_TIMEOUT(converter.Requests().size(), std::size_t(1 + clicks),
                                  kLoadTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!w.Converting(), kLoadTimeoutMs);
        const auto requests = converter.Requests();
        for (int i = 1; i <= clicks; ++i)
            QCOMPARE(RequestLine(requests[i]), ConversionLine("100", "RUB", "CNY"));
        QVERIFY(!w.Button4->isDown());
    }

    // The application asked to quit while a reply is awaited (the desktop
    // session ending, say): the wait ends without entering its loop again,
    // the request is given up rather than waited out, nothing reaches the
    // result pane and no box is shown; the application's own loop then ends.
    void aQuitDuringAConversionEndsTheWaitAndDropsTheReply() {
        RawHttpServer converter;
        converter.SetDefaultReply(RawHttpServer::Silent());
        ErrorBoxes boxes;
        ConverterView view(converter);
        Tformmain& w = view.w;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int entries = platform::WaitLoopEntries();
        bool handlerReturned = false;
        QTimer::singleShot(0, &w, [&] {
            QTest::mouseClick(w.Button1, Qt::LeftButton);
            handlerReturned = true;
        });
        OnceAsked quitOnceAsked(converter, [&] { QCoreApplication::exit(3); });
        QCOMPARE(QCoreApplication::exec(), 3);
        QVERIFY(handlerReturned);
        QCOMPARE(platform::WaitLoopEntries() - entries, 1);
        QCOMPARE(converter.Requests().size(), std::size_t(1));
        QVERIFY(!w.Converting());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(view.panes.result->bodies.isEmpty());
        QCOMPARE(boxes.shown, QStringList());
    }

    void inputDuringAConversionTakesEffectAfterItOneAtATime() {
        RawHttpServer converter;
        converter.Queue(HeldPage(converter));
        converter.SetDefaultReply(RawHttpServer::Ok(ConverterPage(converter)));
        auto counts = std::make_shared<OverlapWatch::Counts>();
        FakeRun view(SettingsFor(converter), std::make_unique<OverlapWatch>(counts));
        Tformmain& w = view.w;
        w.ShowCentred();
        w.SpeedButton3Click();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));

        // While the first reply is awaited: the amount field is clicked and
        // a digit typed, then two quick buttons are clicked. A call queued
        // after that input looks at the field, then lets the reply go.
        QStringList seenDuringTheWait;
        OnceAsked onceAsked(converter, [&] {
            QueueClick(w.Edit1);
            QueueKey(&w, Qt::Key_End, {});
            QueueKey(&w, Qt::Key_9, "9");
            QueueClick(w.Button4);
            QueueClick(w.Button5);
            QMetaObject::invokeMethod(
                &w,
                [&] {
                    seenDuringTheWait << w.Edit1->text();
                    converter.ReleaseHeld();
                },
                Qt::QueuedConnection);
        });
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(seenDuringTheWait, QStringList{"100"});  // nothing reached the window meanwhile

        QTRY_COMPARE_WITH_TIMEOUT(converter.Requests().size(), std::size_t(3), kLoadTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!w.Converting() && view.panes.result->bodies.size() == 3,
                                 kLoadTimeoutMs);
        const auto requests = converter.Requests();
        QCOMPARE(RequestLine(requests[0]), ConversionLine("100", "CNY", "RUB"));
        QCOMPARE(RequestLine(requests[1]), ConversionLine("1009", "RUB", "CNY"));
        QCOMPARE(RequestLine(requests[2]), ConversionLine("1009", "USD", "CNY"));
        QCOMPARE(counts->most.load(), 1);  // never one conversion inside another
    }

    void aCodePageTableThatCannotBeHadIsToldAsItself() {
        ErrorBoxes boxes;
        auto log = std::make_shared<FakeHttpClient::Log>();
        const std::string page = ReadTestData("converter-page.html");
        log->bodies = {page, page};
        FakeRun fake(SettingsFor(RawHttpServer()), FakeHttpClient::Make(log));
        {
            ScopedFailingCodePage failing;
            QTest::mouseClick(fake.w.Button1, Qt::LeftButton);
        }
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY(boxes.shown[0].contains(ScopedFailingCodePage::kCharset));
        QVERIFY(!boxes.shown[0].contains(QString::fromUtf8("没有找到换算结果")));
        QVERIFY(fake.panes.result->bodies.isEmpty());
        // With the table back, the same reply shows its result.
        QTest::mouseClick(fake.w.Button1, Qt::LeftButton);
        QCOMPARE(fake.panes.result->bodies.size(), 1);
        QCOMPARE(boxes.shown.size(), 1);
    }

    void resultPaneShowsTheFragmentInItsLiveDocument() {
        RawHttpServer converter;
        converter.Queue(RawHttpServer::Ok(ConverterPage(converter)));
        converter.Queue(RawHttpServer::AsIs("HTTP/1.1 500 Oops\r\n\r\n"));
        converter.Queue(RawHttpServer::Ok(ConverterPage(converter)));
        ErrorBoxes boxes;
        // The panes and the client as the program makes them: the result
        // pane comes into being when the converter panel is first shown.
        Startup run(SettingsFor(converter), platform::ProgramPanes(),
                    std::make_unique<platform::CurlHttpClient>());
        Tformmain& w = *run.MainWindow();
        w.ShowCentred();
        auto* deferred = dynamic_cast<platform::DeferredPane*>(w.WebBrowser2);
        QVERIFY(deferred && !deferred->Pane());
        w.SpeedButton3Click();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* result = RealPane<platform::ResultPane>(w.WebBrowser2);
        QVERIFY(result);
        QCOMPARE(result->accessibleName(),
                 QString::fromUtf8("换算结果"));  // named as its place was
        QTRY_COMPARE_WITH_TIMEOUT(result->url(), QUrl("about:blank"),
                                  kLoadTimeoutMs);  // the start-up navigation

        // What the engine makes of the expected fragment, as a reference.
        platform::ResultPane reference(nullptr);
        QSignalSpy referenceWritten(&reference, &platform::ResultPane::bodyWritten);
        reference.Navigate("about:blank");
        reference.SetBodyHtml(Fragment());
        QVERIFY(referenceWritten.wait(kLoadTimeoutMs));
        const QString expected = Evaluate(reference, "document.body.innerHTML");
        QVERIFY(expected.contains(QString::fromUtf8("Mirelko专用货币换算器")));

        QSignalSpy written(result, &platform::ResultPane::bodyWritten);
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QVERIFY(written.wait(kLoadTimeoutMs));
        QCOMPARE(Evaluate(*result, "document.body.innerHTML"), expected);

        // A failing request leaves the live body as it was: the next good
        // conversion is only the second write.
        QTest::mouseClick(w.Button3, Qt::LeftButton);
        QCOMPARE(boxes.shown, QStringList{"HTTP/1.1 500 Oops."});
        QCOMPARE(Evaluate(*result, "document.body.innerHTML"), expected);
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QVERIFY(written.wait(kLoadTimeoutMs));
        QCOMPARE(written.count(), 2);
        QCOMPARE(Evaluate(*result, "document.body.innerHTML"), expected);

        // The converter panel covers the main pane, whose page boxes and keys
        // then wait. (The main pane is made once its place is first painted.)
        w.Panel2->hide();
        QTRY_VERIFY_WITH_TIMEOUT(RealPane<platform::MainPane>(w.WebBrowser1), kLoadTimeoutMs);
        auto* mainPane = RealPane<platform::MainPane>(w.WebBrowser1);
        QVERIFY(!mainPane->Covered());
        w.SpeedButton3Click();
        QVERIFY(mainPane->Covered());
    }

    // With the real engine, whose views take the keys in a widget of their
    // own that comes with the page.
    void theConverterPanelsTabOrderIsTheTablesWithTheRealPanes() {
        RawHttpServer converter;
        converter.Queue(RawHttpServer::Ok(ConverterPage(converter)));
        Startup run(SettingsFor(converter), platform::ProgramPanes(),
                    std::make_unique<platform::CurlHttpClient>());
        Tformmain& w = *run.MainWindow();
        w.ShowCentred();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_VERIFY_WITH_TIMEOUT(RealPane<platform::MainPane>(w.WebBrowser1), kLoadTimeoutMs);
        w.SpeedButton3Click();
        auto* result = RealPane<platform::ResultPane>(w.WebBrowser2);
        QVERIFY(result);
        QTRY_COMPARE_WITH_TIMEOUT(result->url(), QUrl("about:blank"), kLoadTimeoutMs);
        // Tab runs through the panel as the table has it, into the result
        // pane and out of it again (its page passes the focus on, in its
        // own time), and round to the picker past the covered main pane.
        const QList<QWidget*> expected = {
            w.ListBox1, w.Button1,        w.ListBox2, w.Edit1,   w.WebBrowser2->Widget(),
            w.Button2,  w.Button3,        w.Button4,  w.Button5, w.edt1,
            w.edt2,     w.DateTimePicker1};
        const auto focusIn = [](QWidget* place) {
            QWidget* f = QApplication::focusWidget();
            return f && (f == place || place->isAncestorOf(f));
        };
        // The result pane shows that it has the focus: a frame in the
        // selection colour along its edge.
        QWidget* resultPlace = w.WebBrowser2->Widget();
        const auto framed = [&] {
            const QImage shown = resultPlace->grab().toImage();
            return shown.pixelColor(0, shown.height() / 2) ==
                   resultPlace->palette().color(QPalette::Highlight);
        };
        const auto runThrough = [&] {
            w.ListBox1->setFocus(Qt::TabFocusReason);
            for (qsizetype i = 1; i < expected.size(); ++i) {
                QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
                QTRY_VERIFY2_WITH_TIMEOUT(focusIn(expected[i]),
                                          qPrintable(expected[i]->objectName()), kLoadTimeoutMs);
                QCOMPARE(framed(), expected[i] == resultPlace);
            }
            // And back.
            w.Button2->setFocus(Qt::TabFocusReason);
            QTest::keyClick(w.windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
            QTRY_VERIFY_WITH_TIMEOUT(focusIn(w.WebBrowser2->Widget()), kLoadTimeoutMs);
            QTest::keyClick(w.windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
            QTRY_VERIFY_WITH_TIMEOUT(focusIn(w.Edit1), kLoadTimeoutMs);
        };
        runThrough();  // before a result
        if (QTest::currentTestFailed()) return;
        QSignalSpy written(result, &platform::ResultPane::bodyWritten);
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QVERIFY(written.wait(kLoadTimeoutMs));
        runThrough();
    }

    void aConversionAfterTheResultPanesRendererEndedShowsItsResult() {
        RawHttpServer converter;
        std::string later = ConverterPage(converter);
        const std::string rate = "445.137";
        QVERIFY(later.find(rate) != std::string::npos);
        later.replace(later.find(rate), rate.size(), "123.456");
        converter.Queue(RawHttpServer::Ok(ConverterPage(converter)));
        converter.Queue(RawHttpServer::Ok(later));
        ErrorBoxes boxes;
        platform::ResultPane* result = nullptr;
        const platform::PaneMakers real{[](QWidget* parent) -> platform::MainBrowserPane* {
                                            return new platform::MainPane(parent);
                                        },
                                        [&](QWidget* parent) -> platform::ResultBrowserPane* {
                                            return result = new platform::ResultPane(parent);
                                        }};
        Startup run(SettingsFor(converter), real, std::make_unique<platform::CurlHttpClient>());
        Tformmain& w = *run.MainWindow();
        w.ShowCentred();
        w.SpeedButton3Click();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QSignalSpy written(result, &platform::ResultPane::bodyWritten);
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QVERIFY(written.wait(kLoadTimeoutMs));

        QVERIFY(KillRenderProcess(*result));
        QTest::mouseClick(w.Button4, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(
            Evaluate(*result, "document.body ? document.body.innerText : ''").contains("123.456"),
            kLoadTimeoutMs);
        QVERIFY(Evaluate(*result, "document.body.innerText")
                    .contains(QString::fromUtf8("Mirelko专用货币换算器")));
        QVERIFY(boxes.shown.isEmpty());
    }

private:
    // A wait the user ends as the act does, once its notice shows: the
    // request is stopped, nothing is written or told, the last result
    // stays, and the window is closed or still there.
    void StopAWait(const std::function<void(Tformmain&)>& stop, bool closes) {
        RawHttpServer converter;
        converter.Queue(RawHttpServer::Ok(ConverterPage(converter)));
        converter.Queue(RawHttpServer::Silent());
        converter.Queue(RawHttpServer::Ok(ConverterPage(converter)));
        ErrorBoxes boxes;
        ConverterView view(converter);
        Tformmain& w = view.w;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QCOMPARE(view.panes.result->bodies.size(), 1);
        QVERIFY(!w.pnlWait->isVisible());

        bool noticeShown = false;
        OnceAsked stopOnceAsked(
            converter,
            [&] {
                noticeShown = w.pnlWait->isVisible() &&
                              w.pnlWait->Waited()->text().startsWith(QString::fromUtf8("已等待"));
                stop(w);
            },
            2);
        QTest::mouseClick(w.Button4, Qt::LeftButton);  // returns once the wait has ended
        QVERIFY(noticeShown);
        QTRY_COMPARE_WITH_TIMEOUT(converter.ClosedWhileSilent(), 1, kLoadTimeoutMs);
        QVERIFY(!w.Converting());
        QVERIFY(!w.pnlWait->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(w.isVisible(), !closes);
        QCOMPARE(view.panes.result->bodies.size(), 1);
        QCOMPARE(boxes.shown, QStringList());

        // The next conversion is the next request: nothing queued came through.
        w.Button1->click();
        QCOMPARE(view.panes.result->bodies.size(), 2);
        const auto requests = converter.Requests();
        QCOMPARE(requests.size(), std::size_t(3));
        QCOMPARE(RequestLine(requests[2]), ConversionLine("100", "RUB", "CNY"));
        QCOMPARE(boxes.shown, QStringList());
    }
};

QUORVANE_QTEST_MAIN(ConversionTest)
#include "ConversionTest.moc"
