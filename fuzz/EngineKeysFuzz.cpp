// The calculator engine driven by any key sequence: the display always has
// 26 characters, no pending operation never goes with a typed second
// operand, the value stays finite, and nothing but the two calculator
// errors ever leaves a key.
#include "calc/KeyDriver.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const kKeys[] = {
        "0", "1", "2",  "3", "4",   "5", "6",  "7",   "8",   "9",   ".", "+",   "-",   "×",  "÷",
        "=", "C", "CE", "←", "+/-", "π", "√X", "x^2", "x^3", "1/x", "!", "sin", "cos", "tan"};
    constexpr std::size_t kCount = sizeof kKeys / sizeof kKeys[0];
    if (size == 0) return 0;
    KeyDriver calculator((data[0] & 1) ? "," : ".");
    for (std::size_t i = 1; i < size; ++i) {
        calculator.PressOne(kKeys[data[i] % kCount]);
        const calc::CalculatorState& s = calculator.State();
        if (calculator.DisplayText().size() != 26) std::abort();
        if (s.PendingOp == calc::Operation::None && s.SecondEntryActive) std::abort();
        if (!std::isfinite(s.CurrentValue)) std::abort();
    }
    return 0;
}
