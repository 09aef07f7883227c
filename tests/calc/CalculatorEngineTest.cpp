#include "calc/KeyDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct KeyRow {
    const char* name;
    std::string keys;
    std::string display;                   // without the leading blanks
    std::vector<std::string> events = {};  // boxes and raised errors, in order
};

void PrintTo(const KeyRow& row, std::ostream* os) { *os << '"' << row.keys << '"'; }

class Keys : public testing::TestWithParam<KeyRow> {};

TEST_P(Keys, ShowTheExpectedDisplay) {
    KeyDriver calculator;
    calculator.Press(GetParam().keys);
    EXPECT_EQ(calculator.Shown(), GetParam().display);
    EXPECT_EQ(calculator.DisplayText().size(), 26u);
    EXPECT_EQ(calculator.Events(), GetParam().events);
}

std::string Nines(int count) { return std::string(std::size_t(count), '9'); }

const std::string kDivByZero = "box: 0 不能做除数";

INSTANTIATE_TEST_SUITE_P(
    Arithmetic, Keys,
    testing::Values(
        KeyRow{"NoKeys", "", "0"}, KeyRow{"EqualsAlone", "=", "0"},
        KeyRow{"EqualsTwice", "7 = =", "7"}, KeyRow{"LeadingZeros", "0 0 5", "5"},
        KeyRow{"Add", "5 + 3 =", "8"}, KeyRow{"RepeatedEquals", "5 + 3 = =", "11"},
        KeyRow{"SecondOperandFollowsFirst", "5 + =", "10"}, KeyRow{"SquareByEquals", "5 × =", "25"},
        KeyRow{"SubtractItself", "5 - =", "0"}, KeyRow{"DivideItself", "5 ÷ =", "1"},
        KeyRow{"MultiplyRepeated", "2 × 3 = = =", "54"},
        KeyRow{"SubtractRepeated", "9 - 2 = =", "5"}, KeyRow{"LeftToRight", "5 + 3 × 2 =", "16"},
        KeyRow{"Chain", "1 + 2 + 3 + 4 =", "10"}, KeyRow{"LastOperatorWins", "5 + × 3 =", "15"},
        KeyRow{"OperatorAfterResult", "5 + 3 = + =", "11"},
        KeyRow{"DigitAfterResultStartsAnew", "5 + 3 = 2 + 1 =", "3"},
        KeyRow{"PointAfterResultStartsAnew", "5 + 3 = . 5", "0.5"},
        KeyRow{"GoOnFromResult", "5 + 3 = + . 5 =", "8.5"},
        KeyRow{"PointDoesNotMarkSecondOperand", "5 + . =", "10"},
        KeyRow{"PointFraction", "5 + . 3 =", "5.3"},
        KeyRow{"OneThird", "1 ÷ 3 =", "0.333333333333333"},
        KeyRow{"TwoThirdsRounded", "2 ÷ 3 =", "0.666666666666667"},
        KeyRow{"ResultGoesOnFrom15Digits", "1 ÷ 3 = × 3 =", "0.999999999999999"},
        KeyRow{"PointOnePlusPointTwo", ". 1 + . 2 =", "0.3"},
        KeyRow{"FifteenNines", Nines(15), "999999999999999"},
        KeyRow{"SixteenNines", Nines(16), "1E16"},
        KeyRow{"SixteenNinesBackspace", Nines(16) + " ←", "999999999999999"},
        KeyRow{"TenThousandth", ". 0 0 0 1", "0.0001"},
        KeyRow{"HundredThousandth", ". 0 0 0 0 1", "1E-5"},
        KeyRow{"ScientificResult", "1 0 0 0 0 0 0 0 0 × =", "1E16"},
        KeyRow{"BackspaceOnResultText", "1 0 0 0 0 0 0 0 0 × = ←", "10"}),
    [](const testing::TestParamInfo<KeyRow>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Refusals, Keys,
    testing::Values(
        KeyRow{"DivideByZero", "5 ÷ 0 =", "0", {kDivByZero}},
        KeyRow{"DivideByKeptZero", "0 ÷ =", "0", {kDivByZero}},
        KeyRow{"DigitAfterRefusal", "5 ÷ 0 = 3", "3", {kDivByZero}},
        KeyRow{"OperatorAfterRefusal", "5 ÷ 0 = + 3 =", "8", {kDivByZero, kDivByZero}},
        KeyRow{"ClearEntryDoesNotEndRefusal", "5 ÷ 0 = CE + 2 =", "7", {kDivByZero, kDivByZero}}),
    [](const testing::TestParamInfo<KeyRow>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    EditingKeys, Keys,
    testing::Values(
        KeyRow{"ClearThenEquals", "5 + 3 C =", "0"},
        KeyRow{"ClearKeepsSecondOperand", "5 × 3 = C + =", "3"},
        KeyRow{"ClearEntryOnSecond", "5 + 3 CE 4 =", "9"},
        KeyRow{"ClearEntryBeforeSecond", "5 + CE 3 =", "3"},
        KeyRow{"ClearEntryKeepsSecondOperand", "5 CE + =", "5"},
        KeyRow{"ClearEntryKeepsPointBlocked", "5 . 2 CE 3 . 4", "34"},
        KeyRow{"BackspaceDownToZero", "1 2 3 ← ← ← ←", "0"},
        KeyRow{"BackspaceKeepsTypedPoint", "5 . 2 5 ← ←", "5"},
        KeyRow{"PointStaysBlockedAfterBackspace", "5 . ← .", "5"},
        KeyRow{"BackspaceIgnoresSecondOperand", "5 + 3 ←", "3"},
        KeyRow{"BackspaceBeforeSecondEditsFirst", "5 + ← 3 =", "3"},
        KeyRow{"BackspaceOnNegative", "5 +/- ←", "-5"},
        KeyRow{"BackspaceOnNegativeThenEquals", "5 +/- ← =", "0"},
        KeyRow{"DigitsContinueNegatedText", "5 +/- 3", "-53"},
        KeyRow{"NegateSecond", "5 + 3 +/- =", "2"},
        KeyRow{"NegatedSecondContinues", "5 + 3 +/- 4 =", "-29"},
        KeyRow{"NegateResult", "5 + 3 = +/- =", "-5"}, KeyRow{"NegativeZero", "0 +/-", "0"},
        KeyRow{"Pi", "π", "3.14159265358979"}, KeyRow{"PiAsSecond", "5 + π =", "8.14159265358979"},
        KeyRow{"PiLeavesSecondOperand", "π + =", "3.14159265358979"},
        KeyRow{"PiAfterResult", "5 + 3 = π =", "11.1415926535898"},
        KeyRow{
            "PointAfterPi",
            "π . .",
            "3.14159265358979",
            {"error: '3.1415926535897932384626433832795.' is not a valid floating point value",
             "error: '3.1415926535897932384626433832795..' is not a valid floating point value"}},
        // A single digit written from a result, shortened to nothing.
        KeyRow{"BackspaceOnOneDigitResult", "5 + 3 = ←", "0"},
        KeyRow{"BackspaceOnOneDigitResultThenAdd", "1 2 + = ← ← + 1 =", "1"}),
    [](const testing::TestParamInfo<KeyRow>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    FunctionKeys, Keys,
    testing::Values(
        KeyRow{"Root16", "16 √X", "4"}, KeyRow{"Root2", "2 √X", "1.4142135623731"},
        KeyRow{"Root0", "0 √X", "0"},
        KeyRow{"RootNegative", "4 +/- √X", "-4", {"box: 负数不能开根号"}},
        KeyRow{"Square", "12 x^2", "144"}, KeyRow{"SquareNegative", "3 +/- x^2", "9"},
        KeyRow{"SquareAtDoubleNearest1E150", "1" + std::string(150, '0') + " x^2", "1E300"},
        KeyRow{"Cube", "3 x^3", "27"}, KeyRow{"CubeNegative", "2 +/- x^3", "-8"},
        KeyRow{"CubeFraction", "1 . 5 x^3", "3.375"},
        KeyRow{"CubeAtDoubleNearest1E100",
               "1" + std::string(100, '0') + " x^3",
               "1E100",
               {"box: 结果超出运算范围，不能计算"}},
        KeyRow{"Reciprocal4", "4 1/x", "0.25"}, KeyRow{"Reciprocal3", "3 1/x", "0.333333333333333"},
        KeyRow{"ReciprocalZero", "0 1/x", "0", {"box: 0 不能求倒数"}},
        KeyRow{"Factorial0", "0 !", "1"}, KeyRow{"Factorial1", "1 !", "1"},
        KeyRow{"Factorial5", "5 !", "120"}, KeyRow{"Factorial10", "10 !", "3628800"},
        KeyRow{"Factorial169", "169 !", "4.2690680090047E304"},
        KeyRow{"Factorial170", "170 !", "170", {"box: 结果超出运算范围，不能计算"}},
        KeyRow{"FactorialNegative", "1 +/- !", "-1", {"box: 结果超出运算范围，不能计算"}},
        KeyRow{"FactorialFraction", "2 . 5 !", "2.5", {"box: 小数不能计算阶乘"}},
        KeyRow{"FactorialNegativeFraction",
               "2 . 5 +/- !",
               "-2.5",
               {"box: 结果超出运算范围，不能计算"}},
        KeyRow{"Factorial169Fraction", "169 . 5 !", "169.5", {"box: 小数不能计算阶乘"}},
        KeyRow{"Factorial170Fraction", "170 . 5 !", "170.5", {"box: 结果超出运算范围，不能计算"}},
        KeyRow{"Sin30", "30 sin", "0.5"}, KeyRow{"Sin390", "390 sin", "0.5"},
        KeyRow{"SinMinus30", "30 +/- sin", "-0.5"}, KeyRow{"Sin180", "180 sin", "0"},
        KeyRow{"Sin360", "360 sin", "0"}, KeyRow{"SinMinus720", "720 +/- sin", "0"},
        KeyRow{"Sin270", "270 sin", "-1"},
        KeyRow{"SinMinus400", "400 +/- sin", "-0.642787609686539"},
        KeyRow{"Cos60", "60 cos", "0.5"}, KeyRow{"Cos90", "90 cos", "0"},
        KeyRow{"Cos270", "270 cos", "0"}, KeyRow{"Cos180", "180 cos", "-1"},
        KeyRow{"CosMinus360", "360 +/- cos", "1"}, KeyRow{"Tan45", "45 tan", "1"},
        KeyRow{"Tan225", "225 tan", "1"}, KeyRow{"Tan135", "135 tan", "-1"},
        KeyRow{"Tan60", "60 tan", "1.73205080756888"}, KeyRow{"Tan180", "180 tan", "0"},
        KeyRow{"Tan90", "90 tan", "90", {"box: 不能求正切"}},
        KeyRow{"Tan450KeepsUnreducedAngle", "450 tan", "450", {"box: 不能求正切"}},
        KeyRow{"TanMinus90", "90 +/- tan", "-90", {"box: 不能求正切"}},
        KeyRow{"TanMinus270", "270 +/- tan", "-270", {"box: 不能求正切"}}),
    [](const testing::TestParamInfo<KeyRow>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    FunctionResultsAsOperands, Keys,
    testing::Values(KeyRow{"RootAsSecond", "2 + 9 √X =", "5"},
                    KeyRow{"TanMessageThenSecond", "1 + 90 tan =", "91", {"box: 不能求正切"}},
                    KeyRow{"TextAndExactDouble", "2 √X × 2 √X =", "2.00000000000001"},
                    KeyRow{"RootTimesTwo", "2 √X × 2 =", "2.8284271247462"},
                    KeyRow{"TwoTimesRoot", "2 × 2 √X =", "2.82842712474619"},
                    KeyRow{"SinTimesFour", "30 sin × 4 =", "2"},
                    KeyRow{"RepeatedEqualsAddsCommitted", "2 + 9 √X = =", "8"},
                    KeyRow{"FunctionAfterOperator", "9 + √X =", "12"},
                    KeyRow{"DigitAfterFunctionStartsAnew", "9 + √X 4 =", "4"},
                    KeyRow{"RefusedKeyKeepsEntry", "2 . 5 ! 1", "2.51", {"box: 小数不能计算阶乘"}}),
    [](const testing::TestParamInfo<KeyRow>& info) { return info.param.name; });

}  // namespace
