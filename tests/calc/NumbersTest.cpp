/*
 * Pins down how doubles become display text and how typed text becomes doubles. Tables of named
 * rows feed the parameterized suites for formatting, for accepted text and for refused text, and
 * plain tests cover the separator argument, overflow, the round trip and the narrowing from long
 * double. Values are compared for exact equality, without a tolerance, so a difference in the last
 * bit or digit fails. The tests share no state and can run in any order.
 */
#include "calc/Numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace {

// One row of the formatting table: the text is what the value must give with "." as separator. The
// name also becomes part of the test's name, so it must be unique within the table and hold no
// blanks or punctuation.
struct FormatCase {
    const char* name;
    double value;
    std::string text;
};

// A row is named in the test log as it is in the table.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class Format : public testing::TestWithParam<FormatCase> {};

TEST_P(Format, WritesFifteenSignificantDigits) {
    EXPECT_EQ(calc::FormatNumber(GetParam().value, "."), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, Format,
    testing::Values(FormatCase{"Zero", 0.0, "0"}, FormatCase{"NegativeZero", -0.0, "0"},
                    FormatCase{"Integer", 1000, "1000"}, FormatCase{"Fraction", 123.45, "123.45"},
                    FormatCase{"Negative", -2.5, "-2.5"},
                    FormatCase{"SmallestFixed", 0.0001, "0.0001"},
                    FormatCase{"BelowFixed", 0.00001, "1E-5"},
                    FormatCase{"DoubleBelowSmallestFixedRoundsUp", 9.999999999999999e-05, "0.0001"},
                    FormatCase{"Half", 0.5, "0.5"},
                    FormatCase{"OneThird", 1.0 / 3, "0.333333333333333"},
                    FormatCase{"TwoThirds", 2.0 / 3, "0.666666666666667"},
                    FormatCase{"LargestFixed", 999999999999999, "999999999999999"},
                    FormatCase{"OneE15", 1e15, "1E15"},
                    FormatCase{"CarryIntoScientific", 999999999999999.9, "1E15"},
                    FormatCase{"CarryAddsADigit", 9.999999999999998, "10"},
                    FormatCase{"SixteenDigits", 1234567890123456.0, "1.23456789012346E15"},
                    FormatCase{"OneE20", 1e20, "1E20"}, FormatCase{"OneEMinus7", 1e-7, "1E-7"},
                    FormatCase{"Scientific", 1.5e-10, "1.5E-10"},
                    FormatCase{"Max", DBL_MAX, "1.79769313486232E308"},
                    FormatCase{"LongestText", -1.2345678901234567e-300, "-1.23456789012346E-300"},
                    FormatCase{"Subnormal", 4.9406564584124654e-324, "4.94065645841247E-324"},
                    // 0.1 + 0.2 is 0.30000000000000004: 18 digits then 15 give 0.3.
                    FormatCase{"EighteenThenFifteen", 0.1 + 0.2, "0.3"},
                    // 1.0000000000000004 is 1.00000000000000044 at 18 digits: its 16th
                    // digit is 0, so it shows as 1.
                    FormatCase{"SixteenthDigitBelowFive", 1.0000000000000004, "1"},
                    FormatCase{"SixteenthDigitFive", 1.0000000000000051, "1.00000000000001"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

// The separator takes the place of the point in both notations, and the exponent is left alone.
// The Arabic separator is two bytes in UTF-8, so a separator has to be handled as a string and not
// as one char.
TEST(Format, UsesTheLocaleSeparator) {
    EXPECT_EQ(calc::FormatNumber(0.5, ","), "0,5");
    EXPECT_EQ(calc::FormatNumber(1.5e-10, ","), "1,5E-10");
    EXPECT_EQ(calc::FormatNumber(-123.45, "٫"), "-123٫45");
}

struct ParseCase {
    const char* name;
    std::string text;
    double value;
};

// A row is named in the test log as it is in the table.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class Parse : public testing::TestWithParam<ParseCase> {};

TEST_P(Parse, ReadsTheNumber) {
    const double value = calc::ParseNumber(GetParam().text, ".");
    EXPECT_EQ(value, GetParam().value);
    // -0.0 == 0.0 is true, so the comparison above cannot see a lost sign. The rows "-." and
    // "-1E-400" rest on this check.
    EXPECT_EQ(std::signbit(value), std::signbit(GetParam().value));
}

// Digits may be missing before the separator, after it or on both sides, and an exponent mark
// without digits is dropped, so "2E-" reads as 2. The row with 400 zeros before a 1 shows that
// leading zeros do not add to the magnitude. A value too small for a double becomes a zero that
// keeps its sign, with no error.
INSTANTIATE_TEST_SUITE_P(
    Accepted, Parse,
    testing::Values(ParseCase{"LeadingZero", "05", 5}, ParseCase{"TrailingPoint", "0.", 0},
                    ParseCase{"LeadingPoint", ".5", 0.5}, ParseCase{"Negative", "-53", -53},
                    ParseCase{"Plus", "+7", 7}, ParseCase{"LoneSeparator", ".", 0},
                    ParseCase{"SignedLoneSeparator", "-.", -0.0},
                    ParseCase{"Blanks", "  12.5  ", 12.5}, ParseCase{"Exponent", "1E16", 1e16},
                    ParseCase{"SmallE", "1e1", 10},
                    ParseCase{"NegativeExponent", "1.5E-10", 1.5e-10},
                    ParseCase{"ExponentWithoutDigits", "1E", 1},
                    ParseCase{"ExponentSignWithoutDigits", "1E+", 1},
                    ParseCase{"ExponentMinusWithoutDigits", "2E-", 2},
                    ParseCase{"Pi", "3.1415926535897932384626433832795", 3.141592653589793},
                    ParseCase{"RoundsToNearest", "0.1", 0.1},
                    ParseCase{"ManyDigits", std::string(400, '0') + "1", 1},
                    ParseCase{"Max", "1.7976931348623157E308", DBL_MAX},
                    ParseCase{"Underflow", "1E-400", 0},
                    ParseCase{"NegativeUnderflow", "-1E-400", -0.0},
                    ParseCase{"Subnormal", "5E-324", 4.9406564584124654e-324},
                    ParseCase{"ExponentJustBelowCap", "1E-499", 0}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

struct RejectCase {
    const char* name;
    std::string text;
};

// A row is named in the test log as it is in the table.
void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

class Reject : public testing::TestWithParam<RejectCase> {};

// FAIL leaves the test at once, so it is reached when the text was wrongly accepted. An exception
// of an unrelated type is not caught here, and GoogleTest reports it as a failure.
TEST_P(Reject, IsNotANumber) {
    try {
        calc::ParseNumber(GetParam().text, ".");
        FAIL() << "read as a number";
    } catch (const calc::ConversionError& error) {
        // The message quotes the text untrimmed: for the row of three blanks, all three must stand
        // between the quotes.
        EXPECT_EQ(std::string(error.what()),
                  "'" + GetParam().text + "' is not a valid floating point value");
    }
}

// A second sign, a second separator, a blank between digits or a leftover character makes the
// whole text invalid; no leading part of it is used. The same goes for forms that other number
// readers accept, such as "0x10" and "INF".
INSTANTIATE_TEST_SUITE_P(
    Rejected, Reject,
    testing::Values(RejectCase{"Empty", ""}, RejectCase{"OnlyBlanks", "   "},
                    RejectCase{"LoneSign", "-"}, RejectCase{"TwoSigns", "--5"},
                    RejectCase{"TwoSeparators", "1.2."},
                    RejectCase{"PiWithPoint", "3.1415926535897932384626433832795."},
                    RejectCase{"Letter", "12a"}, RejectCase{"OnlyExponent", "E5"},
                    RejectCase{"BlankInside", "1 2"}, RejectCase{"Comma", "1,5"},
                    RejectCase{"Hex", "0x10"}, RejectCase{"Infinity", "INF"},
                    // Exponent digits stop once the exponent reaches 500: the
                    // fourth digit of 5000 is left over.
                    RejectCase{"ExponentPastCap", "1E5000"},
                    RejectCase{"NegativeExponentPastCap", "1E-5000"}),
    [](const testing::TestParamInfo<RejectCase>& info) { return info.param.name; });

// 1E4999 overflows while 1E5000 is refused as text. Reading 4, 49, 499 stays below 500, so the
// last 9 is still taken and nothing is left over; reading 5, 50, 500 reaches the cap and strands
// the last 0. 1.7976931348623159E308 lies just far enough above DBL_MAX to round past it.
TEST(Parse, OverflowIsAnErrorNotAnInfinity) {
    for (const char* text : {"1E309", "1E500", "1E4999", "-2E308", "1.7976931348623159E308"})
        EXPECT_THROW(calc::ParseNumber(text, "."), calc::OverflowError) << text;
    // Overflow without any exponent: a 1 followed by 400 zeros.
    EXPECT_THROW(calc::ParseNumber("1" + std::string(400, '0'), "."), calc::OverflowError);
    // The loop above already demands that this text throws, so this block is there for the
    // message.
    try {
        calc::ParseNumber("1E309", ".");
    } catch (const calc::OverflowError& error) {
        EXPECT_STREQ(error.what(), "Floating point overflow");
    }
}

// With "," as separator a point is just a foreign character, so "1.5" is refused and not read as
// 1.5 or 15.
TEST(Parse, UsesTheLocaleSeparatorOnly) {
    EXPECT_EQ(calc::ParseNumber("1,5", ","), 1.5);
    EXPECT_EQ(calc::ParseNumber(",", ","), 0);
    EXPECT_THROW(calc::ParseNumber("1.5", ","), calc::ConversionError);
    EXPECT_EQ(calc::ParseNumber("-123٫45", "٫"), -123.45);
}

TEST(FormatAndParse, FormattedTextReadsBackToItsFifteenDigits) {
    for (double v : {1.0 / 3, 2.0 / 3, 1e-5, 123456.789, 1e300, -4.2690680090047e304, 0.0001})
        for (const char* separator : {".", ","}) {
            const std::string text = calc::FormatNumber(v, separator);
            // The expected value is read from the formatted text and not taken from v, because
            // fifteen digits do not identify every double: 1.0 / 3 is written as
            // 0.333333333333333, which reads back as a slightly smaller number.
            EXPECT_EQ(calc::ParseNumber(text, separator), std::stod(calc::FormatNumber(v, ".")))
                << text;
        }
}

// The literals 1e309L and -1e400L need a long double with a wider range than double; where the two
// types are alike, this test has nothing to convert. Too large a magnitude throws for either sign,
// while too small a one becomes zero.
TEST(StoreDouble, RoundsExtendedAndRefusesTheOutOfRange) {
    EXPECT_EQ(calc::StoreDouble(0.1L), 0.1);
    EXPECT_THROW(calc::StoreDouble(1e309L), calc::OverflowError);
    EXPECT_THROW(calc::StoreDouble(-1e400L), calc::OverflowError);
    EXPECT_EQ(calc::StoreDouble(1e-400L), 0.0);  // underflow is no error
}

}  // namespace
