// The calculator window really created (offscreen): its keypad clicked with
// the mouse, and its embedding in the main window.
#include "Startup.h"
#include "Unit1.h"
#include "Unit4.h"
#include "platform/shell/ErrorBox.h"
#include "support/FakeRun.h"
#include "support/QtTestMain.h"

#include <QFrame>
#include <QLineEdit>
#include <QMap>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QToolButton>

namespace {

// The buttons by caption.
QMap<QString, QPushButton*> Keypad(TForm1& form) {
    // Captions are trimmed since a key's own text may be padded (Button11's is " ."); were two
    // keys to share a caption, the one found last would win.
    QMap<QString, QPushButton*> keys;
    for (QPushButton* b : form.findChildren<QPushButton*>()) keys[b->text().trimmed()] = b;
    return keys;
}

// Clicks the keys of a blank-separated row with the mouse.
void Click(TForm1& form, const QString& row) {
    const auto keys = Keypad(form);
    // A blank separates keys, so a caption with a blank inside could not be named in a row. On an
    // unknown caption QVERIFY2 marks the test failed but returns from this helper alone: the rest
    // of the row is not clicked, and the caller goes on.
    for (const QString& key : row.split(' ', Qt::SkipEmptyParts)) {
        QPushButton* button = keys.value(key);
        QVERIFY2(button, qPrintable("no key " + key));
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

// The display pads its value with blanks on the left, so tests compare it trimmed.
QString Shown(const TForm1& form) { return form.Edit1->text().trimmed(); }

// Collects the message boxes raised during its life as "title|text", with "|icon" added when the
// box has one. The presenter holds `this`, so the object must stay where it was made; the list is
// declared first and so outlives the presenter that writes to it.
struct Boxes {
    QStringList shown;
    platform::ScopedMessageBoxPresenter capture{[this](const platform::MessageBoxRequest& r) {
        shown << r.title + "|" + r.text + (r.icon == QMessageBox::NoIcon ? "" : "|icon");
    }};
};

}  // namespace

// Drives the calculator alone and inside the main window. What has been entered lives outside the
// form, in CalculatorStateOfTheRun(), so each test makes its ScopedCalculatorState before any
// window; otherwise one test's entries could show up in the next.
class CalculatorWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Pins geometry, colours, captions and tab order to exact values, so a deliberate change of
    // the design has to be made here too.
    void windowAsDesigned() {
        ScopedCalculatorState fresh;
        TForm1 form;
        QCOMPARE(form.windowTitle(), QString::fromUtf8("简易计算器"));
        QCOMPARE(form.size(), QSize(414, 311));
        QCOMPARE(form.Edit1->geometry(), QRect(6, 8, 403, 37));
        QVERIFY(form.Edit1->isReadOnly());
        QCOMPARE(form.Edit1->palette().color(QPalette::Base), QColor(192, 220, 192));
        // The value is padded to 26 characters: 25 blanks and the one digit.
        QCOMPARE(form.Edit1->text(), QString(25, ' ') + "0");  // FormCreate pressed 0
        QVERIFY(!form.Button21->isEnabled());
        QCOMPARE(form.Button21->text(), QString("x^y"));
        QCOMPARE(form.Button11->text(), QString(" ."));
        QCOMPARE(form.Button3->palette().color(QPalette::ButtonText), QColor(0, 128, 0));
        QCOMPARE(form.Button29->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
        QCOMPARE(form.Button16->geometry(), QRect(32, 104, 57, 33));
        QCOMPARE(form.Button16->font().pixelSize(), 16);
        QCOMPARE(form.findChildren<QPushButton*>().size(), 30);
        // Tab order: the display, then the keys in declaration order.
        QCOMPARE(form.Edit1->nextInFocusChain(), form.Button1);
        // The chain follows declaration, not the numbers in the names: Button0 comes after
        // Button11.
        QCOMPARE(form.Button11->nextInFocusChain(), form.Button0);
        QCOMPARE(form.Button29->nextInFocusChain(), form.Button30);
    }

    // Each row runs on a new window that starts at 0. The display is compared once, after the last
    // key, so what the keys before it showed is not checked; the boxes are compared as a whole
    // list, in order.
    void clickedKeys_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QStringList>("boxes");
        const QStringList none;
        QTest::newRow("digits and =") << "1 2 + 3 0 ="
                                      << "42" << none;
        // No precedence: (5 + 3) × 2 is 16, where multiplying first would give 11.
        QTest::newRow("left to right") << "5 + 3 × 2 ="
                                       << "16" << none;
        // Each further = applies the last operation and operand again: 6, then 18, then 54.
        QTest::newRow("repeat") << "2 × 3 = = ="
                                << "54" << none;
        QTest::newRow("point and sign") << ". 5 +/- - 1 ="
                                        << "-1.5" << none;
        QTest::newRow("backspace, CE, C") << "1 2 3 ← CE 7 + 1 C 4"
                                          << "4" << none;
        QTest::newRow("pi") << "π"
                            << "3.14159265358979" << none;
        // The root acts at once on the entry, not on the pending sum: 9 becomes 3, then 2 + 3 is
        // 5.
        QTest::newRow("scientific") << "2 + 9 √X ="
                                    << "5" << none;
        // Each key works on the result before it: 3, 9, 729, then 1/729.
        QTest::newRow("square cube reciprocal") << "3 x^2 x^3 1/x"
                                                << "0.00137174211248285" << none;
        QTest::newRow("factorial") << "1 0 !"
                                   << "3628800" << none;
        // Angles are in degrees: sin 30° is 0.5, times 4 is 2, and cos 2° is the value expected.
        QTest::newRow("sine cosine") << "3 0 sin(x) × 4 = cos(x)"
                                     << "0.999390827019096" << none;
        QTest::newRow("division by zero") << "5 ÷ 0 ="
                                          << "0" << QStringList{"错误！|0 不能做除数"};
        // After the box the 90 is still the second operand and the addition still pending, so =
        // gives 1 + 90.
        QTest::newRow("tangent message goes on") << "1 + 9 0 tan(x) ="
                                                 << "91" << QStringList{"错误！|不能求正切"};
        // The point is added to π's full entry, which has more digits than the display shows and a
        // point already. The text with two points cannot be converted, and the display keeps the
        // earlier value.
        QTest::newRow("conversion error")
            << "π ."
            << "3.14159265358979"
            << QStringList{
                   "Quorvane|'3.1415926535897932384626433832795.' is not a valid floating "
                   "point value.|icon"};
    }

    void clickedKeys() {
        QFETCH(QString, keys);
        QFETCH(QString, display);
        QFETCH(QStringList, boxes);
        ScopedCalculatorState fresh;
        // Set up before the form, so that a box raised while the form is being built is recorded
        // as well.
        Boxes captured;
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Click(form, keys);
        QCOMPARE(Shown(form), display);
        // The padding holds the length at 26 whatever the value's own length.
        QCOMPARE(form.Edit1->text().size(), 26);
        QCOMPARE(captured.shown, boxes);
    }

    // Pressing = after the disabled key would bring out an operation recorded by mistake; the
    // state is checked too, since the display alone could still read 7.
    void disabledPowerKeyDoesNothing() {
        ScopedCalculatorState fresh;
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Click(form, "7");
        QTest::mouseClick(form.Button21, Qt::LeftButton);
        Click(form, "=");
        QCOMPARE(Shown(form), QString("7"));
        QCOMPARE(CalculatorStateOfTheRun().PendingOp, calc::Operation::None);
    }

    // Types at the form and at the read-only display in turn. The stored entry is compared as well
    // as the display, as a digit could reach one without the other.
    void keyboardDigitsAreNotEntered() {
        ScopedCalculatorState fresh;
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.Button5->setFocus();
        QTest::keyClicks(&form, "123+4=");
        QTest::keyClicks(form.Edit1, "9");
        QCOMPARE(Shown(form), QString("0"));
        QCOMPARE(CalculatorStateOfTheRun().FirstEntry, std::string("0"));
    }

    // Overwrites the display behind the calculator's back, so that the 8 can return only from the
    // stored state, and checks that the click leaves that state as it was.
    void clickOnTheSurfaceShowsTheValueAgain() {
        ScopedCalculatorState fresh;
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Click(form, "8 +");
        form.Edit1->setText("scribbled");
        // A copy, where `after` below is a reference: with two references the state would be
        // compared with itself.
        const calc::CalculatorState before = CalculatorStateOfTheRun();
        QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(5, 300));  // below the keys
        QCOMPARE(Shown(form), QString("8"));
        const calc::CalculatorState& after = CalculatorStateOfTheRun();
        QCOMPARE(after.PendingOp, before.PendingOp);
        QCOMPARE(after.FirstEntry, before.FirstEntry);
        QCOMPARE(after.CurrentValue, before.CurrentValue);
    }

    // The keyboard can leave the calculator: Tab runs on from its keys into
    // the main window's controls, and Esc or Ctrl+F4 closes it, as its close
    // box does.
    void theKeyboardLeavesAndClosesTheCalculator() {
        ScopedCalculatorState fresh;
        FakeRun fake(forex::BuiltInSettings());
        Tformmain& w = fake.w;
        w.ShowCentred();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.SpeedButton3Click();
        // The second round opens the calculator again after Esc has hidden it, so both ways of
        // closing start from a visible frame.
        for (const auto& [key, modifiers] : {std::pair{Qt::Key_Escape, Qt::NoModifier},
                                             std::pair{Qt::Key_F4, Qt::ControlModifier}}) {
            w.SpeedButton2Click();
            QMdiSubWindow* frame = w.CalculatorFrame();
            QVERIFY(frame && frame->isVisible());
            fake.run.CalculatorWindow()->Button15->setFocus(Qt::MouseFocusReason);
            QTRY_VERIFY(frame->isAncestorOf(QApplication::focusWidget()));
            bool left = false;
            // The bound turns a focus trap into a failure instead of an endless loop; with 30 keys
            // and the display, 80 presses go round the calculator more than twice.
            for (int press = 0; press < 80 && !left; ++press) {
                QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
                left = !frame->isAncestorOf(QApplication::focusWidget());
            }
            QVERIFY(left);
            // `left` also becomes true when no widget has the focus at all, so this confirms that
            // Tab arrived at a control of the main window.
            QVERIFY(w.isAncestorOf(QApplication::focusWidget()));
            // Back inside the calculator, since the closing keys are to work from one of its own
            // keys.
            fake.run.CalculatorWindow()->Button15->setFocus(Qt::MouseFocusReason);
            QTRY_VERIFY(frame->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(w.windowHandle(), key, modifiers);
            QVERIFY2(frame->isHidden(), qPrintable(QApplication::focusWidget()->objectName()));
        }
    }

    // Follows one form object through opening, closing and opening again. The sum begun before the
    // close is finished after it, which shows that closing neither resets the entry nor makes a
    // new window.
    void embeddedInTheMainWindowAndBackAfterClosing() {
        ScopedCalculatorState fresh;
        FakeRun fake(forex::BuiltInSettings());
        Tformmain& w = fake.w;
        TForm1& form = *fake.run.CalculatorWindow();
        w.ShowCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!form.isVisible());

        QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
        QMdiSubWindow* frame = w.CalculatorFrame();
        QVERIFY(frame);
        QCOMPARE(frame->window(), &w);
        QCOMPARE(frame->parentWidget(), w.Panel1->parentWidget());  // where the controls are
        QCOMPARE(form.parentWidget(), frame);
        QCOMPARE(frame->pos(), QPoint(47, 83));
        QCOMPARE(frame->windowTitle(), QString::fromUtf8("简易计算器"));
        QVERIFY(form.isVisible());
        QCOMPARE(Shown(form), QString("0"));  // entered at start-up
        QCOMPARE(form.size(), QSize(414, 311));

        // In front of the converter panel, also once the panel is switched on.
        QTest::mouseClick(w.SpeedButton3, Qt::LeftButton);
        // childAt gives the topmost widget at that point, so a panel lying over the frame would be
        // returned instead; with nothing there it gives null, which fails as well.
        const QPoint middle = frame->geometry().center();
        QWidget* top = w.childAt(middle);
        QVERIFY(top == frame || frame->isAncestorOf(top));

        Click(form, "2 +");
        // The frame's own close box hides the calculator.
        QStyleOptionTitleBar option;
        // The close box is painted by the style and is no widget of its own, so its place is
        // worked out from a title bar option with the frame's flags, width and title bar height.
        option.initFrom(frame);
        option.subControls = QStyle::SC_TitleBarCloseButton;
        option.titleBarFlags = frame->windowFlags();
        option.rect = QRect(0, 0, frame->width(),
                            frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, frame));
        const QRect closeBox = frame->style()->subControlRect(
            QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, frame);
        // An empty rectangle would still have a centre, and the click would land somewhere else.
        QVERIFY(closeBox.isValid());
        QTest::mouseMove(frame, closeBox.center());
        QTest::mouseClick(frame, Qt::LeftButton, {}, closeBox.center());
        QTRY_VERIFY(frame->isHidden());
        QVERIFY(fake.run.CalculatorWindow());  // hidden, not destroyed

        QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
        QVERIFY(form.isVisible());
        QCOMPARE(w.CalculatorFrame(), frame);
        QCOMPARE(Shown(form), QString("2"));
        // The 2 and the pending + were entered before the close: 2 + 3 is 5.
        Click(form, "3 =");
        QCOMPARE(Shown(form), QString("5"));
    }

    // Counts the `destroyed` signals of both windows. The counters stand outside the inner block
    // because they are read again once FakeRun has gone, when a second deletion would have shown.
    void closingWhileShownDestroysEachWindowOnce() {
        ScopedCalculatorState fresh;
        int mainDestroyed = 0;
        int calculatorDestroyed = 0;
        {
            FakeRun fake(forex::BuiltInSettings());
            connect(&fake.w, &QObject::destroyed, [&] { ++mainDestroyed; });
            connect(fake.run.CalculatorWindow(), &QObject::destroyed,
                    [&] { ++calculatorDestroyed; });
            fake.w.ShowCentred();
            fake.w.SpeedButton2Click();
            QVERIFY(fake.w.close());
            // The main window's destroy handler takes the showing calculator with it.
            delete &fake.w;
            // Checked while FakeRun still lives, so it is the main window's end, not FakeRun's,
            // that took the calculator.
            QCOMPARE(calculatorDestroyed, 1);
        }
        QCOMPARE(mainDestroyed, 1);
        QCOMPARE(calculatorDestroyed, 1);
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included below for the
// slots to be found and the program to link.
QUORVANE_QTEST_MAIN(CalculatorWindowTest)
#include "CalculatorWindowTest.moc"
