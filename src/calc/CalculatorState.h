// The calculator's one state record. It lives as long as the program and is
// changed only by the key operations of CalculatorEngine.
#pragma once

#include <cstdint>
#include <string>

namespace calc {

struct CalculatorState {
    double CurrentValue = 0;     // the value on the display
    double FirstOperand = 0;     // left operand of "="
    double SecondOperand = 0;    // right operand of "="; kept for repeated "="
    std::string DisplayText;     // FormatNumber(CurrentValue), right-aligned in 26
    std::string FirstEntry;      // text of the first operand
    std::string SecondEntry;     // text of the second operand
    std::int32_t PendingOp = 0;  // 0 none, 1 add, 2 subtract, 3 multiply, 4 divide
    bool PointEntered = false;       // a point was typed: the point key waits
    bool SecondEntryActive = false;  // the second operand has been typed (or is π)
    bool ResultShown = false;        // the display shows a result
};

}  // namespace calc
