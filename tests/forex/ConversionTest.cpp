/*
 * Checks a currency conversion from the chosen entries and the typed amount through to the
 * rewritten result. The first tests take the pieces alone: the code cut out of a catalogue entry,
 * and the amount placed in the address. The fixture then runs ConvertAmount against a fake client,
 * whose shared log supplies the replies and records the addresses asked for, so no network is
 * needed.
 */
#include "forex/Conversion.h"
#include "forex/CurrencyCatalogue.h"
#include "forex/TextCodec.h"
#include "support/ErrorOf.h"
#include "support/FailingCodePage.h"
#include "support/FakeHttpClient.h"
#include "support/TestData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The CFA entry has a full-width pair of parentheses ahead of the ASCII pair, and that first pair
// must not be taken for the code.
TEST(EntryCode, TakesTheCodeBetweenTheAsciiParentheses) {
    EXPECT_EQ(forex::EntryCode("Cura?o，荷兰安第列斯群岛盾 (ANG)"), "ANG");
    EXPECT_EQ(forex::EntryCode("CFA（非洲金融共同体）法郎 (XAF)"), "XAF");
    EXPECT_EQ(forex::EntryCode("缅甸 ，元 (MMK)"), "MMK");
    // An entry ends in "(XXX)", so its code is the three bytes that start four from the end.
    for (std::string_view entry : forex::CurrencyCatalogue())
        EXPECT_EQ(forex::EntryCode(entry), std::string(entry.substr(entry.size() - 4, 3))) << entry;
}

struct AmountCase {
    const char* name;
    std::string amount;
    std::string query;  // what follows "Amount="
};

// A row is named in the test log as it is in the table.
void PrintTo(const AmountCase& c, std::ostream* os) { *os << c.name; }

class ConversionAddress : public testing::TestWithParam<AmountCase> {};

TEST_P(ConversionAddress, CarriesTheAmountAsOneQueryValue) {
    EXPECT_EQ(forex::BuildConversionAddress("ucc.example", GetParam().amount, "CNY", "RUB"),
              "http://ucc.example/ucc/convert.cgi?template=zh&Amount=" + GetParam().query +
                  "&From=CNY&To=RUB");
}

// Letters, digits and "-._~" pass unchanged; the other bytes in these rows become %XX, one escape
// per UTF-8 byte, so one Chinese character gives three. Without this, "&" or "#" in an amount
// would end the value early. A blank becomes %20, not "+".
INSTANTIATE_TEST_SUITE_P(
    Amounts, ConversionAddress,
    testing::Values(AmountCase{"Plain", "100", "100"}, AmountCase{"Decimal", "12.5", "12.5"},
                    AmountCase{"Empty", "", ""}, AmountCase{"Blank", "1 000", "1%20000"},
                    AmountCase{"Hash", "5#6", "5%236"},
                    AmountCase{"QueryInjection", "a&From=XXX", "a%26From%3DXXX"},
                    AmountCase{"Backslash", "\\", "%5C"},
                    AmountCase{"Chinese", "一百", "%E4%B8%80%E7%99%BE"},
                    AmountCase{"Comma", "1,5", "1%2C5"},
                    AmountCase{"LineBreak", "1\r\nX: y", "1%0D%0AX%3A%20y"},
                    AmountCase{"Unreserved", "-._~", "-._~"}),
    [](const testing::TestParamInfo<AmountCase>& info) { return info.param.name; });

// The whole conversion without a window: what is asked of the service, and
// what becomes of its reply.
class ConvertAmount : public testing::Test {
protected:
    // The host and domain are set here because the expected address and the sample fragment depend
    // on them, whatever the built-in settings hold.
    forex::Settings settings = [] {
        forex::Settings s = forex::BuiltInSettings();
        s.ConverterHost = "www.xe.com";
        s.ConverterDomain = "xe.com";
        return s;
    }();
    // Must stay declared before client, which is built from it: members are initialised in order
    // of declaration.
    std::shared_ptr<FakeHttpClient::Log> log = std::make_shared<FakeHttpClient::Log>();
    FakeHttpClient client{log};
    const std::string yuan = std::string(forex::CurrencyCatalogue()[forex::kPosYuan]);
    const std::string rouble = std::string(forex::CurrencyCatalogue()[forex::kPosRouble]);
};

TEST_F(ConvertAmount, AsksForTheEntriesCodesAndGivesTheRewrittenResult) {
    log->bodies = {ReadTestData("converter-page.html")};
    EXPECT_EQ(forex::ConvertAmount(client, settings, "1 000", yuan, rouble),
              ReadTestData("converter-fragment.html"));
    // Comparing the whole list also proves that one conversion makes exactly one request.
    EXPECT_EQ(log->addresses,
              std::vector<std::string>{
                  "http://www.xe.com/ucc/convert.cgi?template=zh&Amount=1%20000&From=CNY&To=RUB"});
}

TEST_F(ConvertAmount, EachFailureIsAnErrorWithItsOwnMessage) {
    const auto convert = [&] { forex::ConvertAmount(client, settings, "100", yuan, rouble); };
    // The replies are used up in order, one per call. The leading "!" makes the fake raise the
    // rest as an HttpError. The last page is a good one, so the third error can come from the code
    // page alone.
    log->bodies = {"!HTTP/1.1 404 Not Found", "<html>nothing</html>",
                   ReadTestData("converter-page.html")};
    EXPECT_EQ(ErrorOf<forex::HttpError>(convert), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(ErrorOf<forex::NoResultError>(convert), "换算服务的回复中没有找到换算结果");
    // Created after the first two calls, so they run with a working code page; it stays in force
    // until the test ends.
    ScopedFailingCodePage failing;
    EXPECT_THAT(ErrorOf<forex::CodePageError>(convert),
                testing::HasSubstr(ScopedFailingCodePage::kCharset));
}

}  // namespace
