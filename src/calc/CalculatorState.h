// The calculator's one state record. It lives as long as the program and is
// changed only by the key operations of CalculatorEngine.
#pragma once

#include <cstdint>
#include <string>

namespace calc {

// The operation an operator key leaves pending for "=".
enum class Operation : std::int32_t { None = 0, Add = 1, Subtract = 2, Multiply = 3, Divide = 4 };

struct CalculatorState {
    double CurrentValue = 0;   // the value on the display
    double FirstOperand = 0;   // left operand of "="
    double SecondOperand = 0;  // right operand of "="; kept for repeated "="
    std::string DisplayText;   // FormatNumber(CurrentValue), right-aligned in 26
    std::string FirstEntry;    // text of the first operand
    std::string SecondEntry;   // text of the second operand
    Operation PendingOp = Operation::None;
    bool PointEntered = false;       // a point was typed: the point key waits
    bool SecondEntryActive = false;  // the second operand has been typed (or is π)
    bool ResultShown = false;        // the display shows a result
};

}  // namespace calc
