// TForm1, the calculator window: a display and a keypad of 30 buttons, each
// calling one operation of the calculator engine. The one CalculatorState
// of the run lives in this unit and outlasts every showing of the window.
//
// The window is created hidden at start-up; the main window's calculator
// button embeds it and shows it.
#pragma once

#include "calc/CalculatorEngine.h"
#include "calc/CalculatorState.h"

#include <QWidget>

#include <memory>

class QLineEdit;
class QPushButton;

namespace platform {
class Announcement;
}

// The calculator state of the run.
calc::CalculatorState& CalculatorStateOfTheRun();

// Puts a fresh state in place of the run's one for the life of the object
// (tests), and the old one back afterwards.
class ScopedCalculatorState {
public:
    ScopedCalculatorState();
    ~ScopedCalculatorState();
    ScopedCalculatorState(const ScopedCalculatorState&) = delete;
    ScopedCalculatorState& operator=(const ScopedCalculatorState&) = delete;

private:
    calc::CalculatorState saved_;
};

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    static constexpr int kDesignLeft = 47;
    static constexpr int kDesignTop = 83;
    static constexpr int kClientWidth = 414;
    static constexpr int kClientHeight = 311;

    // Controls, in declaration (and tab) order.
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button8 = nullptr;
    QPushButton* Button9 = nullptr;
    QPushButton* Button10 = nullptr;
    QPushButton* Button11 = nullptr;
    QPushButton* Button0 = nullptr;
    QPushButton* Button12 = nullptr;
    QPushButton* Button13 = nullptr;
    QPushButton* Button14 = nullptr;
    QPushButton* Button15 = nullptr;
    QPushButton* Button16 = nullptr;
    QPushButton* Button17 = nullptr;
    QPushButton* Button18 = nullptr;
    QPushButton* Button19 = nullptr;
    QPushButton* Button21 = nullptr;
    QPushButton* Button22 = nullptr;
    QPushButton* Button23 = nullptr;
    QPushButton* Button24 = nullptr;
    QPushButton* Button25 = nullptr;
    QPushButton* Button26 = nullptr;
    QPushButton* Button27 = nullptr;
    QPushButton* Button28 = nullptr;
    QPushButton* Button29 = nullptr;
    QPushButton* Button30 = nullptr;

    // Handlers, each calling one engine operation, with their keys' captions.
    void FormClick();      // a click on the window's surface
    void Button0Click();   // 0
    void Button1Click();   // 1
    void Button2Click();   // 2
    void Button3Click();   // 3
    void Button4Click();   // 4
    void Button5Click();   // 5
    void Button6Click();   // 6
    void Button7Click();   // 7
    void Button8Click();   // 8
    void Button9Click();   // 9
    void FormCreate();     // the window made: the 0 key once
    void Button11Click();  // " ." (the point)
    void Button29Click();  // C
    void Button15Click();  // =
    void Button19Click();  // √X
    void Button30Click();  // +
    void Button14Click();  // -
    void Button13Click();  // ×
    void Button12Click();  // ÷
    void Button26Click();  // π
    void Button23Click();  // x^2
    void Button22Click();  // x^3
    void Button24Click();  // 1/x
    void Button28Click();  // CE
    void Button25Click();  // !
    void Button10Click();  // +/-
    void Button16Click();  // sin(x)
    void Button17Click();  // cos(x)
    void Button18Click();  // tan(x)
    void Button27Click();  // ←

    // A modal box over this window: title "错误！", no icon, one OK button.
    void ShowErrorBox(const std::string& message);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void CreateControls();
    // After a key's press, a screen reader hears the display; not over an
    // error box the press brought, which is heard itself.
    void SayDisplay();

    std::unique_ptr<calc::CalculatorEngine> engine_;
    platform::Announcement* displaySaid_ = nullptr;
    bool boxShown_ = false;  // by the press under way
    bool pressedOnSurface_ = false;
};
