/*
 * Builds a fixed-size calculator window from a key table and passes its button presses to a
 * calculation engine. A press runs its handler, the engine works on the run's shared state and
 * writes the text back through a callback into the display line, and then the display is spoken.
 * The controls must exist before the engine, and the engine before the first press. A flag set by
 * the error box keeps the display from being spoken over it.
 */
#include "Unit4.h"

#include "UiStyle.h"
#include "platform/shell/Announcement.h"
#include "platform/shell/ErrorBox.h"
#include "platform/shell/Guard.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// The engine is given this object by reference, so a window made later in the run goes on with the
// values an earlier one left.
calc::CalculatorState theState;

const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);

}  // namespace

calc::CalculatorState& CalculatorStateOfTheRun() { return theState; }

// Swaps the contents and not the object, so an engine already bound to the state sees the fresh
// values at once. Nested scopes must end in reverse order, or an outer state would be overwritten
// by an inner one.
ScopedCalculatorState::ScopedCalculatorState() : saved_(std::exchange(theState, {})) {}

ScopedCalculatorState::~ScopedCalculatorState() { theState = std::move(saved_); }

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, ui::kFixedWindowFlags | Qt::WindowStaysOnTopHint) {
    setObjectName("Form1");
    setWindowTitle(QStringLiteral("简易计算器"));
    // Qt's rule of quitting when the last window closes leaves this window out of account, so
    // closing the calculator alone does not end the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(kClientWidth, kClientHeight);
    move(kDesignLeft, kDesignTop);
    // The window's own font (red "MS Sans Serif"); every control sets its own.
    setFont(ui::WindowFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    setPalette(palette);

    // The engine's display callback writes to Edit1, and FormCreate clicks Button0, so both must
    // exist before the lines below run.
    CreateControls();

    // The user's locale gives the separator of the number texts; the point
    // key's "." and the π text stay as they are.
    engine_ = std::make_unique<calc::CalculatorEngine>(
        CalculatorStateOfTheRun(),
        [this](const std::string& text) {
            Edit1->setText(QString::fromStdString(text));
            // A screen reader reads the display's line from its caret, and
            // hears only the blanks before the value: the value is also its
            // description.
            Edit1->setAccessibleDescription(Edit1->text().trimmed());
        },
        [this](const std::string& message) { ShowErrorBox(message); },
        QLocale::system().decimalPoint().toStdString());
    // The engine's own presses of C and "=" are these keys' handlers, called
    // directly so that an error goes on to the key that caused it.
    engine_->SetNestedPresses([this] { Button29Click(); }, [this] { Button15Click(); });

    // Comes last because the 0 key needs the engine, its callbacks and its nested presses in
    // place.
    platform::Guard([this] { FormCreate(); });
}

void TForm1::CreateControls() {
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(6, 8, 403, 37);
    Edit1->setReadOnly(true);
    Edit1->setAccessibleName(QStringLiteral("计算结果"));
    Edit1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Edit1->setFont(ui::SongFont(29));
    // Qt mirrors AlignLeft in a right-to-left layout; the fixed direction keeps the text at the
    // left edge under such a locale.
    Edit1->setLayoutDirection(Qt::LeftToRight);
    {
        QPalette palette = Edit1->palette();
        palette.setColor(QPalette::Base, ui::kMoneyGreen);
        palette.setColor(QPalette::Text, ui::kInk);  // not the window's own red
        Edit1->setPalette(palette);
    }

    // One row of the key table. The member pointers let a single loop fill the named fields and
    // connect their handlers; a null handler marks a key that is shown but disabled.
    struct Key {
        using Field = QPushButton* TForm1::*;
        Field field;
        const char* caption;
        int left, top, fontHeight;
        QColor colour;
        void (TForm1::*handler)();
    };
    // Read from the window's palette, where only the WindowText role was turned red, so plain keys
    // keep the usual button colour. It also serves below as the mark of a key without a colour of
    // its own.
    const QColor text = palette().color(QPalette::ButtonText);
    // Declaration order, which is also the tab order.
    const Key keys[] = {
        {&TForm1::Button1, "1", 32, 224, 29, text, &TForm1::Button1Click},
        {&TForm1::Button2, "2", 104, 224, 29, text, &TForm1::Button2Click},
        {&TForm1::Button3, "3", 176, 224, 29, kGreen, &TForm1::Button3Click},
        {&TForm1::Button4, "4", 32, 184, 29, text, &TForm1::Button4Click},
        {&TForm1::Button5, "5", 104, 184, 29, text, &TForm1::Button5Click},
        {&TForm1::Button6, "6", 176, 184, 29, text, &TForm1::Button6Click},
        {&TForm1::Button7, "7", 32, 144, 29, text, &TForm1::Button7Click},
        {&TForm1::Button8, "8", 104, 144, 29, text, &TForm1::Button8Click},
        {&TForm1::Button9, "9", 176, 144, 29, text, &TForm1::Button9Click},
        {&TForm1::Button10, "+/-", 104, 264, 29, text, &TForm1::Button10Click},
        {&TForm1::Button11, " .", 176, 264, 29, text, &TForm1::Button11Click},
        {&TForm1::Button0, "0", 32, 264, 29, text, &TForm1::Button0Click},
        {&TForm1::Button12, "÷", 248, 144, 29, text, &TForm1::Button12Click},
        {&TForm1::Button13, "×", 248, 184, 29, text, &TForm1::Button13Click},
        {&TForm1::Button14, "-", 248, 224, 29, text, &TForm1::Button14Click},
        {&TForm1::Button15, "=", 320, 264, 29, text, &TForm1::Button15Click},
        {&TForm1::Button16, "sin(x)", 32, 104, 16, text, &TForm1::Button16Click},
        {&TForm1::Button17, "cos(x)", 104, 104, 16, text, &TForm1::Button17Click},
        {&TForm1::Button18, "tan(x)", 176, 104, 16, text, &TForm1::Button18Click},
        {&TForm1::Button19, "√X", 248, 104, 21, text, &TForm1::Button19Click},
        {&TForm1::Button21, "x^y", 320, 144, 21, text, nullptr},
        {&TForm1::Button22, "x^3", 320, 184, 21, text, &TForm1::Button22Click},
        {&TForm1::Button23, "x^2", 320, 224, 21, text, &TForm1::Button23Click},
        {&TForm1::Button24, "1/x", 320, 104, 21, text, &TForm1::Button24Click},
        {&TForm1::Button25, "!", 32, 64, 21, text, &TForm1::Button25Click},
        {&TForm1::Button26, "π", 104, 64, 21, text, &TForm1::Button26Click},
        {&TForm1::Button27, "←", 176, 64, 21, text, &TForm1::Button27Click},
        {&TForm1::Button28, "CE", 248, 64, 21, kRed, &TForm1::Button28Click},
        {&TForm1::Button29, "C", 320, 64, 21, kRed, &TForm1::Button29Click},
        {&TForm1::Button30, "+", 248, 264, 29, kRed, &TForm1::Button30Click},
    };
    QWidget* previous = Edit1;
    for (const Key& key : keys) {
        auto* button = new QPushButton(QString::fromUtf8(key.caption), this);
        // Columns are 72 apart and rows 40, so a key of 57 by 33 leaves gaps 15 wide and 7 high,
        // where a click reaches the window's surface. The last column ends at 320 + 57 = 377 and
        // the last row at 264 + 33 = 297, inside the 414 by 311 window.
        button->setGeometry(key.left, key.top, 57, 33);
        button->setFont(ui::SongFont(key.fontHeight));
        if (key.colour == text) {
            QPalette palette = button->palette();
            palette.setColor(QPalette::ButtonText, key.colour);
            button->setPalette(palette);
        } else {
            ui::SetCaptionColour(button, key.colour);
        }
        this->*key.field = button;
        if (key.handler) {
            platform::ConnectGuarded(button, &QPushButton::clicked, this, key.handler);
            // Qt runs slots in the order they were connected, so this must follow the handler's
            // connection: the display is then spoken with the new value, and boxShown_ is already
            // set if the press brought an error box.
            connect(button, &QPushButton::clicked, this, &TForm1::SayDisplay);
        } else {
            button->setEnabled(false);  // x^y has no operation behind it
        }
        // Chains each key to the one before it, starting from Edit1, so moving a row in the table
        // moves the key in the tab order too.
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
    displaySaid_ = new platform::Announcement(this);
}

void TForm1::SayDisplay() {
    // Reads and clears the flag in one step, so an error box silences only the press that brought
    // it and the next key is spoken again.
    if (std::exchange(boxShown_, false)) return;
    displaySaid_->Say(Edit1->text().trimmed());
}

void TForm1::ShowErrorBox(const std::string& message) {
    boxShown_ = true;
    platform::ShowMessageBox(
        {this, QStringLiteral("错误！"), QString::fromStdString(message), QMessageBox::NoIcon});
}

// A click on the window's own surface, between the keys, shows the value again.
void TForm1::mousePressEvent(QMouseEvent* event) {
    // A press of another button drops a pending click: left down, right down, left up does not
    // count.
    pressedOnSurface_ = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void TForm1::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that got the press, even when the pointer has left it, so
    // the position is tested. Dragging off the window before letting go cancels the click.
    const bool click = pressedOnSurface_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressedOnSurface_ = false;
    if (click) platform::Guard([this] { FormClick(); });
    boxShown_ = false;  // only a key's press is followed by the display
    QWidget::mouseReleaseEvent(event);
}

// Goes through click() and not Button0Click, so the first 0 takes the same path as a user's press,
// the spoken display included.
void TForm1::FormCreate() { Button0->click(); }
void TForm1::FormClick() { engine_->ShowValue(); }

void TForm1::Button0Click() { engine_->PressDigit(0); }
void TForm1::Button1Click() { engine_->PressDigit(1); }
void TForm1::Button2Click() { engine_->PressDigit(2); }
void TForm1::Button3Click() { engine_->PressDigit(3); }
void TForm1::Button4Click() { engine_->PressDigit(4); }
void TForm1::Button5Click() { engine_->PressDigit(5); }
void TForm1::Button6Click() { engine_->PressDigit(6); }
void TForm1::Button7Click() { engine_->PressDigit(7); }
void TForm1::Button8Click() { engine_->PressDigit(8); }
void TForm1::Button9Click() { engine_->PressDigit(9); }
void TForm1::Button11Click() { engine_->PressPoint(); }
// The engine also calls this for its own press of C. No clicked signal is sent then, so the
// display is spoken once, after the outer key's handler.
void TForm1::Button29Click() { engine_->PressClear(); }
void TForm1::Button15Click() { engine_->PressEquals(); }
void TForm1::Button19Click() { engine_->PressSquareRoot(); }
void TForm1::Button30Click() { engine_->PressOperator(calc::Operation::Add); }
void TForm1::Button14Click() { engine_->PressOperator(calc::Operation::Subtract); }
void TForm1::Button13Click() { engine_->PressOperator(calc::Operation::Multiply); }
void TForm1::Button12Click() { engine_->PressOperator(calc::Operation::Divide); }
void TForm1::Button26Click() { engine_->PressPi(); }
void TForm1::Button23Click() { engine_->PressSquare(); }
void TForm1::Button22Click() { engine_->PressCube(); }
void TForm1::Button24Click() { engine_->PressReciprocal(); }
void TForm1::Button28Click() { engine_->PressClearEntry(); }
void TForm1::Button25Click() { engine_->PressFactorial(); }
void TForm1::Button10Click() { engine_->PressSign(); }
void TForm1::Button16Click() { engine_->PressSin(); }
void TForm1::Button17Click() { engine_->PressCos(); }
void TForm1::Button18Click() { engine_->PressTan(); }
void TForm1::Button27Click() { engine_->PressBackspace(); }
