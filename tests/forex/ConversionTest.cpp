#include "forex/Conversion.h"
#include "forex/CurrencyCatalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EntryCode, TakesTheCodeBetweenTheAsciiParentheses) {
    EXPECT_EQ(forex::EntryCode("Cura?o，荷兰安第列斯群岛盾 (ANG)"), "ANG");
    EXPECT_EQ(forex::EntryCode("CFA（非洲金融共同体）法郎 (XAF)"), "XAF");
    EXPECT_EQ(forex::EntryCode("缅甸 ，元 (MMK)"), "MMK");
    for (std::string_view entry : forex::CurrencyCatalogue())
        EXPECT_EQ(forex::EntryCode(entry), std::string(entry.substr(entry.size() - 4, 3))) << entry;
}

struct AmountCase {
    const char* name;
    std::string amount;
    std::string query;  // what follows "Amount="
};

class ConversionAddress : public testing::TestWithParam<AmountCase> {};

TEST_P(ConversionAddress, CarriesTheAmountAsOneQueryValue) {
    EXPECT_EQ(forex::BuildConversionAddress("ucc.example", GetParam().amount, "CNY", "RUB"),
              "http://ucc.example/ucc/convert.cgi?template=zh&Amount=" + GetParam().query +
                  "&From=CNY&To=RUB");
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, ConversionAddress,
    testing::Values(AmountCase{"Plain", "100", "100"},
                    AmountCase{"Decimal", "12.5", "12.5"},
                    AmountCase{"Empty", "", ""},
                    AmountCase{"Blank", "1 000", "1%20000"},
                    AmountCase{"Hash", "5#6", "5%236"},
                    AmountCase{"QueryInjection", "a&From=XXX", "a%26From%3DXXX"},
                    AmountCase{"Backslash", "\\", "%5C"},
                    AmountCase{"Chinese", "一百", "%E4%B8%80%E7%99%BE"},
                    AmountCase{"Comma", "1,5", "1%2C5"},
                    AmountCase{"LineBreak", "1\r\nX: y", "1%0D%0AX%3A%20y"},
                    AmountCase{"Unreserved", "-._~", "-._~"}),
    [](const testing::TestParamInfo<AmountCase>& info) { return info.param.name; });

}  // namespace
