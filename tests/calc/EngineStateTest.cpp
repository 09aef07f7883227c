// What failures leave behind, the locale's separator, the nested presses,
// and a long random run checking what must always hold.
#include "calc/KeyDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(EngineState, StartsAsTheWindowLeavesIt) {
    KeyDriver calculator;
    const calc::CalculatorState& s = calculator.State();
    EXPECT_EQ(calculator.DisplayText(), std::string(25, ' ') + "0");
    EXPECT_EQ(s.FirstEntry, "0");
    EXPECT_EQ(s.SecondEntry, "");
    EXPECT_EQ(s.CurrentValue, 0);
    EXPECT_EQ(s.SecondOperand, 0);
    EXPECT_EQ(s.PendingOp, calc::Operation::None);
    EXPECT_FALSE(s.PointEntered || s.SecondEntryActive || s.ResultShown);
}

TEST(EngineState, AFailingPointKeyLeavesPointEnteredClear) {
    KeyDriver calculator;
    calculator.Press("π .");
    EXPECT_FALSE(calculator.State().PointEntered);
    EXPECT_EQ(calculator.State().FirstEntry, std::string(calc::CalculatorEngine::kPiText) + ".");
    EXPECT_EQ(calculator.Shown(), "3.14159265358979");
    calculator.Press("CE 5 . 5");  // CE on that entry puts it right
    EXPECT_EQ(calculator.Shown(), "5.5");
}

TEST(EngineState, AFailingEqualsHasSetResultShown) {
    KeyDriver calculator;
    calculator.Press("7 + π .");  // the second entry cannot be read
    ASSERT_EQ(calculator.Events().size(), 1u);
    calculator.Press("=");
    EXPECT_EQ(calculator.Events().size(), 2u);
    EXPECT_TRUE(calculator.State().ResultShown);
    EXPECT_EQ(calculator.Shown(), "3.14159265358979");
    EXPECT_EQ(calculator.State().PendingOp, calc::Operation::Add);
}

TEST(EngineState, AnOperatorWhoseEqualsFailsKeepsPendingOp) {
    KeyDriver calculator;
    calculator.Press("7 × π . -");
    EXPECT_EQ(calculator.Events().size(), 2u);
    EXPECT_EQ(calculator.State().PendingOp, calc::Operation::Multiply);
}

TEST(EngineState, OverflowingEqualsRunsNoClosingSteps) {
    KeyDriver calculator;
    const std::string big = "1" + std::string(300, '0');  // 1E300
    calculator.Press(big + " × " + big + " =");
    EXPECT_EQ(calculator.Events(), std::vector<std::string>{"error: Floating point overflow"});
    const calc::CalculatorState& s = calculator.State();
    EXPECT_EQ(calculator.Shown(), "1E300");
    EXPECT_TRUE(s.SecondEntryActive);
    EXPECT_TRUE(s.ResultShown);
    EXPECT_EQ(s.SecondEntry, big);
}

TEST(EngineState, OverflowingEntryKeepsTheDigitAndTheDisplay) {
    KeyDriver calculator;
    calculator.Press(std::string(308, '9'));  // 9.99E307
    EXPECT_TRUE(calculator.Events().empty());
    calculator.Press("9");
    EXPECT_EQ(calculator.Events(), std::vector<std::string>{"error: Floating point overflow"});
    EXPECT_EQ(calculator.State().FirstEntry, "0" + std::string(309, '9'));
    EXPECT_EQ(calculator.Shown(), "1E308");
}

TEST(EngineState, ReciprocalOverflowSetsResultShownAndKeepsTheRest) {
    KeyDriver calculator;
    calculator.Press(". 0 0 0 0 1 1/x");  // 1E-5 → 100000: fine
    EXPECT_EQ(calculator.Shown(), "100000");
    KeyDriver tiny;
    tiny.State().CurrentValue = 4.9406564584124654e-324;
    tiny.State().FirstEntry = "5E-324";
    tiny.Press("1/x");
    EXPECT_EQ(tiny.Events(), std::vector<std::string>{"error: Floating point overflow"});
    EXPECT_TRUE(tiny.State().ResultShown);
    EXPECT_EQ(tiny.State().FirstEntry, "5E-324");
    EXPECT_EQ(tiny.Shown(), "0");
}

TEST(EngineState, RefusedFunctionChangesNothing) {
    KeyDriver calculator;
    calculator.Press("4 +/-");
    const calc::CalculatorState before = calculator.State();
    calculator.Press("√X");
    const calc::CalculatorState& after = calculator.State();
    EXPECT_EQ(after.CurrentValue, before.CurrentValue);
    EXPECT_EQ(after.FirstEntry, before.FirstEntry);
    EXPECT_EQ(after.ResultShown, before.ResultShown);
    EXPECT_EQ(after.DisplayText, before.DisplayText);
}

TEST(EngineState, CommaLocaleFormatsResultsButCannotReadThePointKey) {
    KeyDriver calculator(",");
    calculator.Press("1 ÷ 4 =");
    EXPECT_EQ(calculator.Shown(), "0,25");
    EXPECT_EQ(calculator.State().FirstEntry, "0,25");
    calculator.Press("+ 1 =");  // the result text reads back
    EXPECT_EQ(calculator.Shown(), "1,25");
    EXPECT_TRUE(calculator.Events().empty());
    calculator.Press("C 5 .");
    EXPECT_EQ(calculator.Events(),
              std::vector<std::string>{"error: '05.' is not a valid floating point value"});
    calculator.Press("π");
    EXPECT_EQ(calculator.Events().back(),
              "error: '3.1415926535897932384626433832795' is not a valid floating point value");
}

TEST(EngineState, NestedPressesGoThroughTheGivenKeys) {
    KeyDriver calculator;
    std::vector<std::string> pressed;
    calculator.Engine().SetNestedPresses(
        [&] {
            pressed.push_back("C");
            calculator.Engine().PressClear();
        },
        [&] {
            pressed.push_back("=");
            calculator.Engine().PressEquals();
        });
    calculator.Press("5 + 3 × 2 = 4");
    EXPECT_EQ(pressed, (std::vector<std::string>{"=", "C"}));
    EXPECT_EQ(calculator.Shown(), "4");
}

// Long random key runs: the display always has 26 characters, no operation
// pending never goes with a typed second operand, and nothing crashes.
TEST(EngineProperty, InvariantsHoldOverRandomKeyRuns) {
    const std::vector<std::string> keys = {
        "0", "1", "2",  "3", "4",   "5", "6",  "7",   "8",   "9",   ".", "+",   "-",   "×",  "÷",
        "=", "C", "CE", "←", "+/-", "π", "√X", "x^2", "x^3", "1/x", "!", "sin", "cos", "tan"};
    for (unsigned seed : {1u, 2u, 3u, 42u, 2026u}) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1);
        for (const char* separator : {".", ","}) {
            KeyDriver calculator(separator);
            for (int press = 0; press < 20000; ++press) {
                const std::string& key = keys[pick(random)];
                calculator.PressOne(key);
                const calc::CalculatorState& s = calculator.State();
                ASSERT_EQ(calculator.DisplayText().size(), 26u)
                    << "seed " << seed << " key " << key;
                ASSERT_EQ(s.DisplayText, calculator.DisplayText());
                ASSERT_FALSE(s.PendingOp == calc::Operation::None && s.SecondEntryActive)
                    << "seed " << seed;
                ASSERT_GE(s.PendingOp, calc::Operation::None);
                ASSERT_LE(s.PendingOp, calc::Operation::Divide);
                ASSERT_TRUE(std::isfinite(s.CurrentValue));
            }
        }
    }
}

}  // namespace
