/*
 * Turns key presses into changes of one shared CalculatorState. Digits and the point go through
 * EnterKey into the first or second entry text, chosen by PendingOp; that text is read back into
 * CurrentValue, which ShowValue formats and pads for the display. An operator key leaves an
 * operation pending, and PressEquals applies it to the two operands. Typing after a result and
 * chaining operators press C and "=" through replaceable callbacks.
 */
#include "calc/CalculatorEngine.h"

#include "calc/Numbers.h"

#include <utility>

namespace calc {
namespace {

constexpr const char* kDivisionByZero = "0 不能做除数";

// Characters of a UTF-8 text (the separator may take more than one byte).
std::size_t CharacterCount(const std::string& text) {
    std::size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

void DropLastCharacter(std::string& text) {
    // Continuation bytes go first, then their lead byte; removing a single byte would leave a
    // broken multi-byte separator.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    if (!text.empty()) text.pop_back();
}

}  // namespace

// Until SetNestedPresses replaces them, the nested keys call this engine directly. The state is
// held by reference and must outlive the engine.
CalculatorEngine::CalculatorEngine(CalculatorState& state, DisplayOutlet display,
                                   ErrorBoxOutlet errorBox, std::string decimalSeparator)
    : state_(state),
      display_(std::move(display)),
      errorBox_(std::move(errorBox)),
      separator_(std::move(decimalSeparator)),
      clearKey_([this] { PressClear(); }),
      equalsKey_([this] { PressEquals(); }) {}

void CalculatorEngine::SetNestedPresses(std::function<void()> clearKey,
                                        std::function<void()> equalsKey) {
    clearKey_ = std::move(clearKey);
    equalsKey_ = std::move(equalsKey);
}

std::string CalculatorEngine::FormatNumber(double value) const {
    return calc::FormatNumber(value, separator_);
}

double CalculatorEngine::ParseNumber(const std::string& text) const {
    return calc::ParseNumber(text, separator_);
}

void CalculatorEngine::ShowValue() {
    std::string text = FormatNumber(state_.CurrentValue);
    const std::size_t length = CharacterCount(text);
    // The test keeps the unsigned subtraction from wrapping when the text is wider than the
    // display.
    if (length < kDisplayWidth) text.insert(0, kDisplayWidth - length, ' ');
    state_.DisplayText = std::move(text);
    if (display_) display_(state_.DisplayText);
}

void CalculatorEngine::ShowErrorBox(const std::string& message) {
    if (errorBox_) errorBox_(message);
}

void CalculatorEngine::EnterKey(char key) {
    CalculatorState& s = state_;
    if (s.ResultShown) {
        // The clear resets PendingOp, so it has to run before the entry is chosen; the key then
        // starts a new first entry.
        clearKey_();
        s.ResultShown = false;
    }
    const bool first = s.PendingOp == Operation::None;
    std::string& entry = first ? s.FirstEntry : s.SecondEntry;
    // Entries keep their leading zero: 5 typed onto "0" gives "05", which is read as 5 and shown
    // as "5".
    entry += key;
    s.CurrentValue = ParseNumber(entry);
    // The first number doubles as the default right operand, so 5 + = gives 10.
    if (first) s.SecondOperand = s.CurrentValue;
    ShowValue();
    if (key != kPointKey) s.SecondEntryActive = !first;
}

void CalculatorEngine::PressDigit(int digit) { EnterKey(char('0' + digit)); }

void CalculatorEngine::PressPoint() {
    if (state_.PointEntered) return;
    EnterKey(kPointKey);
    // Set after EnterKey, because a nested clear in there resets the flag.
    state_.PointEntered = true;
}

void CalculatorEngine::PressOperator(Operation operation) {
    // In 2 + 3 × the pending sum must be worked out, leaving 5 as the first entry, before ×
    // replaces the +.
    if (state_.PendingOp != Operation::None && state_.SecondEntryActive) equalsKey_();
    state_.PendingOp = operation;
    state_.PointEntered = false;
    // The nested "=" has just set this; left true, the next digit would clear the calculation
    // instead of starting the second operand.
    state_.ResultShown = false;
}

void CalculatorEngine::PressEquals() {
    CalculatorState& s = state_;
    s.ResultShown = true;
    s.FirstOperand = ParseNumber(s.FirstEntry);
    // Without a typed second entry the previous right operand stays: 2 + 3 = gives 5, and a
    // further = gives 8.
    if (s.SecondEntryActive) s.SecondOperand = ParseNumber(s.SecondEntry);

    const long double a = s.FirstOperand;
    const long double b = s.SecondOperand;
    switch (s.PendingOp) {
        case Operation::Add:
            s.CurrentValue = StoreDouble(a + b);
            break;
        case Operation::Subtract:
            s.CurrentValue = StoreDouble(a - b);
            break;
        case Operation::Multiply:
            s.CurrentValue = StoreDouble(a * b);
            break;
        case Operation::Divide:
            if (s.SecondOperand == 0) {
                ShowErrorBox(kDivisionByZero);
                return;
            }
            s.CurrentValue = StoreDouble(a / b);
            break;
        case Operation::None:
            s.CurrentValue = s.FirstOperand;
            ShowValue();
            return;
    }
    ShowValue();
    s.SecondEntryActive = false;
    s.FirstOperand = s.CurrentValue;
    // The next "=" reads this text back, so a result is carried on with 15 digits: 1 ÷ 3 = × 3 =
    // gives 0.999999999999999.
    s.FirstEntry = FormatNumber(s.CurrentValue);
    s.SecondEntry = "0";
    s.PointEntered = false;
}

void CalculatorEngine::PressClear() {
    CalculatorState& s = state_;
    s.FirstEntry = "0";
    s.SecondEntry = "0";
    s.CurrentValue = 0;
    s.PointEntered = false;
    s.PendingOp = Operation::None;
    s.SecondEntryActive = false;
    ShowValue();
}

void CalculatorEngine::PressClearEntry() {
    CalculatorState& s = state_;
    // The pending operation survives: 8 + 5 CE 2 = gives 10.
    if (s.SecondEntryActive) {
        s.SecondEntry = "0";
        s.SecondOperand = 0;
    } else {
        s.FirstEntry = "0";
        s.FirstOperand = 0;
    }
    s.CurrentValue = 0;
    ShowValue();
}

void CalculatorEngine::PressSign() {
    CalculatorState& s = state_;
    s.CurrentValue = StoreDouble(static_cast<long double>(s.CurrentValue) * -1.0L);
    // The entry is rewritten from the value so that further digits extend the signed number: "05"
    // becomes "-5", and typing 3 makes it "-53".
    if (s.SecondEntryActive) {
        s.SecondOperand = s.CurrentValue;
        s.SecondEntry = FormatNumber(s.SecondOperand);
    } else {
        s.FirstEntry = FormatNumber(s.CurrentValue);
    }
    ShowValue();
}

void CalculatorEngine::PressPi() {
    CalculatorState& s = state_;
    if (s.PendingOp == Operation::None) {
        s.FirstEntry = kPiText;
        s.CurrentValue = ParseNumber(s.FirstEntry);
    } else {
        s.SecondEntry = kPiText;
        s.SecondEntryActive = true;
        s.CurrentValue = ParseNumber(s.SecondEntry);
    }
    ShowValue();
}

void CalculatorEngine::PressBackspace() {
    CalculatorState& s = state_;
    if (s.SecondEntryActive) return;  // backspace edits the first entry only
    const std::size_t length = CharacterCount(s.FirstEntry);
    // The leading zero counts: a typed 57 is "057" and shortens to "05", while a typed 5 is "05"
    // and takes the two-character branch below.
    if (length > 2) {
        DropLastCharacter(s.FirstEntry);
        s.CurrentValue = ParseNumber(s.FirstEntry);
        ShowValue();
        return;
    }
    s.CurrentValue = ParseNumber(s.FirstEntry);
    if (s.CurrentValue <= 0) {
        // The display keeps the value just read; the entry starts over.
        s.FirstEntry = "0";
    } else if (length == 2) {
        DropLastCharacter(s.FirstEntry);
        s.CurrentValue = ParseNumber(s.FirstEntry);
    } else {
        // A single digit written from a result: deleting it leaves nothing
        // to read, so the entry and the display go back to 0.
        s.FirstEntry = "0";
        s.CurrentValue = 0;
    }
    ShowValue();
}

}  // namespace calc
