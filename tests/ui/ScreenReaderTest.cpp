// The windows as a screen reader meets them: what it is told as the keys
// move and keys are pressed, with Qt's accessibility switched on as a reader
// switches it on, and the keys brought as the window system brings them.
// CTest also runs it on X11 (Xvfb), where windows are really activated.
#include "Startup.h"
#include "Unit1.h"
#include "Unit4.h"
#include "platform/shell/ErrorBox.h"
#include "support/AccessibilityEvents.h"
#include "support/FakeRun.h"
#include "support/QtTestMain.h"

#include <QAccessible>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <optional>

namespace {

forex::Settings TestSettings() {
    forex::Settings s = forex::BuiltInSettings();
    s.QuotationHost = "bank.example";
    return s;
}

// Shows the main window and waits until it is the active one.
bool ShowActive(Tformmain& w) {
    w.ShowCentred();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// The window a screen reader takes the object to be in: its nearest
// accessible ancestor in a window's role, or the application's child.
QAccessibleInterface* WindowOf(QObject* object) {
    for (QAccessibleInterface* at = QAccessible::queryAccessibleInterface(object); at;
         at = at->parent()) {
        if (at->role() == QAccessible::Window || at->role() == QAccessible::Dialog) return at;
        if (at->parent() && at->parent()->role() == QAccessible::Application) return at;
    }
    return nullptr;
}

// Whether a screen reader, naming the places the focus moved into, names
// one of this name: an ancestor pane of the object.
bool InPaneNamed(QObject* object, const QString& name) {
    QAccessibleInterface* at = QAccessible::queryAccessibleInterface(object);
    for (at = at ? at->parent() : nullptr; at; at = at->parent())
        if (at->role() == QAccessible::Pane && at->text(QAccessible::Name) == name) return true;
    return false;
}

QList<QObject*> FocusEvents(const AccessibilityEvents& spoken) {
    QList<QObject*> focused;
    for (const AccessibilityEvents::Event& e : spoken.events)
        if (e.type == QAccessible::Focus) focused << e.object;
    return focused;
}

// Presses the key with Space, as the keyboard does, with the focus on it.
void Press(QWindow* window, QPushButton* key) {
    key->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(key));
    QTest::keyClick(window, Qt::Key_Space);
}

}  // namespace

class ScreenReaderTest : public QObject {
    Q_OBJECT
    std::optional<ScopedCalculatorState> freshCalculator_;

private slots:
    void init() {
        freshCalculator_.emplace();
        QVERIFY(AccessibilityEvents::Available());
    }
    void cleanup() { freshCalculator_.reset(); }

    // The calculator inside the main window is a part of it to a reader,
    // not a window of its own that is never active: each key the Tab key
    // reaches is told as a focus in the active main window, and the
    // calculator's frame itself never claims the focus.
    void theCalculatorsKeysAreFocusesInTheActiveWindow() {
        FakeRun fake(TestSettings());
        Tformmain& w = fake.w;
        QVERIFY(ShowActive(w));
        AccessibilityEvents spoken;
        QTest::keyClick(w.windowHandle(), Qt::Key_3, Qt::ControlModifier);
        TForm1* calculator = fake.run.CalculatorWindow();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(calculator->Edit1));
        for (int i = 0; i < 5; ++i) QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(calculator->Button5));
        QCoreApplication::processEvents();

        QAccessibleInterface* const mainWindow = QAccessible::queryAccessibleInterface(&w);
        QVERIFY(mainWindow && mainWindow->state().active);
        QStringList keysHeard;
        for (QObject* focused : FocusEvents(spoken)) {
            QVERIFY2(focused != w.CalculatorFrame(), "the calculator's frame took the focus");
            if (!calculator->isAncestorOf(qobject_cast<QWidget*>(focused))) continue;
            QCOMPARE(WindowOf(focused), mainWindow);
            keysHeard << QAccessible::queryAccessibleInterface(focused)->text(QAccessible::Name);
        }
        QCOMPARE(keysHeard, (QStringList{"计算结果", "1", "2", "3", "4", "5"}));
        QVERIFY(InPaneNamed(calculator->Edit1, QString::fromUtf8("简易计算器")));
    }

    // After a key pressed from the keyboard, the reader hears the display,
    // the result of = above all; not after a press that brought an error
    // box, which is heard itself.
    void theDisplayIsHeardAfterEachPress() {
        FakeRun fake(TestSettings());
        Tformmain& w = fake.w;
        QVERIFY(ShowActive(w));
        w.SpeedButton2Click();
        TForm1& c = *fake.run.CalculatorWindow();
        QStringList boxes;
        platform::ScopedMessageBoxPresenter capture(
            [&](const platform::MessageBoxRequest& r) { boxes << r.text; });
        AccessibilityEvents spoken;
        for (QPushButton* key : {c.Button1, c.Button30, c.Button2, c.Button15})
            Press(w.windowHandle(), key);
        QCOMPARE(spoken.Said(), (QStringList{"1", "1", "2", "3"}));

        spoken.events.clear();
        for (QPushButton* key : {c.Button29, c.Button24})  // C, then 1/x of 0
            Press(w.windowHandle(), key);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(spoken.Said(), QStringList{"0"});  // after C; nothing over the box
    }

    // What the toolbar's keys opened is heard: the quotation page as it
    // opens and its title once it has come (the keys stay in the date
    // picker); the converter and the calculator as the keys move into them,
    // in a place of that name, or as a notice where the keys stay.
    void theToolbarsKeysSayWhatOpened_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("keysIn");  // the control that has them before
        QTest::addColumn<QString>("notice");  // or none
        QTest::addColumn<QString>("place");   // where the keys went, or none
        QTest::newRow("Ctrl+2 in the date picker") << int(Qt::Key_2) << "DateTimePicker1"
                                                   << "已打开货币换算"
                                                   << "";
        QTest::newRow("Ctrl+2 on the page") << int(Qt::Key_2) << "WebBrowser1"
                                            << ""
                                            << "货币换算";
        QTest::newRow("Ctrl+3") << int(Qt::Key_3) << "DateTimePicker1"
                                << ""
                                << "简易计算器";
        QTest::newRow("Ctrl+3 in the calculator") << int(Qt::Key_3) << "Form1/Button5"
                                                  << "已打开计算器"
                                                  << "";
    }

    void theToolbarsKeysSayWhatOpened() {
        QFETCH(int, key);
        QFETCH(QString, keysIn);
        QFETCH(QString, notice);
        QFETCH(QString, place);
        FakeRun fake(TestSettings());
        Tformmain& w = fake.w;
        QVERIFY(ShowActive(w));
        TForm1* calculator = fake.run.CalculatorWindow();
        if (keysIn.startsWith("Form1/")) w.SpeedButton2Click();
        QWidget* before =
            keysIn == "Form1/Button5" ? calculator->Button5 : w.findChild<QWidget*>(keysIn);
        QVERIFY(before);
        before->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), before);
        AccessibilityEvents spoken;
        QTest::keyClick(w.windowHandle(), Qt::Key(key), Qt::ControlModifier);
        // The notice comes once the keys have gone where they go.
        QTRY_VERIFY(notice.isEmpty() ? QApplication::focusWidget() != before
                                     : !spoken.Said().isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(spoken.Said(), notice.isEmpty() ? QStringList() : QStringList{notice});
        if (!place.isEmpty()) {
            const QList<QObject*> focused = FocusEvents(spoken);
            QVERIFY(!focused.isEmpty());
            QVERIFY2(InPaneNamed(focused.last(), place), qPrintable(place));
        }
    }

    void theQuotationKeySaysItOpensAndWhatCame_data() {
        QTest::addColumn<QString>("keysIn");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Ctrl+1 in the calculator")
            << "Form1/Button5" << int(Qt::Key_1) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+1 in the date picker")
            << "DateTimePicker1" << int(Qt::Key_1) << int(Qt::ControlModifier);
        QTest::newRow("Enter in the date picker")
            << "DateTimePicker1" << int(Qt::Key_Return) << int(Qt::NoModifier);
    }

    void theQuotationKeySaysItOpensAndWhatCame() {
        QFETCH(QString, keysIn);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        FakeRun fake(TestSettings());
        Tformmain& w = fake.w;
        QVERIFY(ShowActive(w));
        w.DateTimePicker1->setDate(QDate(2010, 10, 1));
        if (keysIn.startsWith("Form1/")) w.SpeedButton2Click();
        QWidget* before = keysIn == "Form1/Button5" ? fake.run.CalculatorWindow()->Button5
                                                    : w.findChild<QWidget*>(keysIn);
        before->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), before);
        AccessibilityEvents spoken;
        QVERIFY(fake.panes.main->shownTold);
        fake.panes.main->shownTold("一页在前");  // a page before the key: not told
        QTest::keyClick(w.windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(fake.panes.main->navigations.size(), 2);
        QCOMPARE(spoken.Said(), QStringList{"正在打开2010年10月1日的外汇牌价"});
        fake.panes.main->shownTold("中国银行外汇牌价");
        fake.panes.main->shownTold("中国银行外汇牌价");  // the page's own reload
        QCOMPARE(spoken.Said(),
                 (QStringList{"正在打开2010年10月1日的外汇牌价", "已打开：中国银行外汇牌价"}));
        QCOMPARE(QApplication::focusWidget(), before);
    }

    // A reader coming into a currency list hears the currency picked in
    // it, however it was picked (a quick search, a quick button).
    void aCurrencyListTellsThePickedCurrency() {
        FakeRun fake(TestSettings());
        Tformmain& w = fake.w;
        QVERIFY(ShowActive(w));
        w.SpeedButton3Click();
        const auto described = [](QListWidget* list) {
            return QAccessible::queryAccessibleInterface(list)->text(QAccessible::Description);
        };
        QCOMPARE(described(w.ListBox1), w.ListBox1->currentItem()->text());
        w.edt2->clear();
        w.edt2->setFocus();
        QTest::keyClicks(w.edt2, "USD");
        QCOMPARE(described(w.ListBox2), w.ListBox2->currentItem()->text());
        QVERIFY(w.ListBox2->currentItem()->text().contains("USD"));
    }

    // With the calculator over the converter, Tab passes by every control
    // it hides for the most part (both lists at its designed place), and
    // stops on those it leaves mostly in view.
    void tabPassesByWhatTheCalculatorHides() {
        FakeRun fake(TestSettings());
        Tformmain& w = fake.w;
        QVERIFY(ShowActive(w));
        w.SpeedButton3Click();
        w.SpeedButton2Click();
        QMdiSubWindow* frame = w.CalculatorFrame();
        QVERIFY(frame && frame->isVisible());
        QList<QWidget*> stops;
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
            if (QWidget* now = QApplication::focusWidget(); !stops.contains(now)) stops << now;
        }
        QWidget* const client = frame->parentWidget();
        for (QWidget* stop : stops) {
            if (frame->isAncestorOf(stop)) continue;
            const QRect own(stop->mapTo(client, QPoint()), stop->size());
            const QRect hidden = own & frame->geometry();
            QVERIFY2(2 * hidden.width() * hidden.height() <= own.width() * own.height(),
                     qPrintable(stop->objectName()));
        }
        QVERIFY(!stops.contains(w.ListBox1));
        QVERIFY(!stops.contains(w.ListBox2));
        QVERIFY(stops.contains(w.WebBrowser2->Widget()));  // a quarter under it
        QVERIFY(stops.contains(w.Edit1));
        // Closed, the calculator hides nothing.
        frame->close();
        stops.clear();
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
            stops << QApplication::focusWidget();
        }
        QVERIFY(stops.contains(w.ListBox1) && stops.contains(w.ListBox2));
    }
};

QUORVANE_QTEST_MAIN(ScreenReaderTest)
#include "ScreenReaderTest.moc"
