// The calculator's keys as operations on one CalculatorState. It speaks only
// through the display text and a modal error box; a text that cannot be read
// raises ConversionError and a result beyond the double range OverflowError,
// keeping the steps already done.
#pragma once

#include "calc/CalculatorState.h"

#include <functional>
#include <string>

namespace calc {

class CalculatorEngine {
public:
    using DisplayOutlet = std::function<void(const std::string& displayText)>;
    using ErrorBoxOutlet = std::function<void(const std::string& message)>;

    static constexpr const char* kPiText = "3.1415926535897932384626433832795";
    static constexpr std::size_t kDisplayWidth = 26;

    CalculatorEngine(CalculatorState& state, DisplayOutlet display, ErrorBoxOutlet errorBox,
                     std::string decimalSeparator = ".");

    // How the engine presses C and "=" of its own accord.
    void SetNestedPresses(std::function<void()> clearKey, std::function<void()> equalsKey);

    const CalculatorState& State() const { return state_; }

    // Keys.
    void PressDigit(int digit);
    void PressPoint();
    void PressOperator(Operation operation);
    void PressEquals();
    void PressClear();
    void PressClearEntry();
    void PressBackspace();
    void PressSign();
    void PressPi();

    // One-operand function keys.
    void PressSquareRoot();
    void PressSquare();
    void PressCube();
    void PressReciprocal();
    void PressFactorial();
    void PressSin();
    void PressCos();
    void PressTan();

    // Shows the current value again, as a click on the window's surface does.
    void ShowValue();

private:
    // The point key types "." whatever the locale's separator.
    static constexpr char kPointKey = '.';

    // Types a digit ('0' to '9') or the point into the entry being typed.
    void EnterKey(char key);
    // Stores a one-operand key's result as the new first operand.
    void CommitUnaryResult();
    void ShowErrorBox(const std::string& message);
    // The number texts in the locale's separator.
    std::string FormatNumber(double value) const;
    double ParseNumber(const std::string& text) const;

    // Runs the refusal test of a one-operand key, then stores its result.
    template <class Refusal, class Compute>
    void UnaryKey(Refusal refusal, Compute compute);

    CalculatorState& state_;
    DisplayOutlet display_;
    ErrorBoxOutlet errorBox_;
    std::string separator_;
    std::function<void()> clearKey_;
    std::function<void()> equalsKey_;
};

}  // namespace calc
