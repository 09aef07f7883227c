/*
 * Checks two helpers that work on plain text: the address of a day's quotations, with the reading
 * of a date back out of such an address, and the quick search in the currency list. Dates are
 * written and read back from the same table, so both directions must agree. The search runs over
 * the real catalogue, so its expected positions move whenever entries are inserted or reordered.
 */
#include "forex/CurrencyCatalogue.h"
#include "forex/QuickSearch.h"
#include "forex/Quotation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct DateCase {
    const char* name;
    unsigned year, month, day;
    std::string query;
};

// A row is named in the test log as it is in the table.
void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }

class QuotationAddress : public testing::TestWithParam<DateCase> {};

TEST_P(QuotationAddress, WritesTheDateTwiceWithoutLeadingZeros) {
    const DateCase& c = GetParam();
    EXPECT_EQ(forex::BuildQuotationAddress("bank.example", c.year, c.month, c.day),
              "http://bank.example/search/whpj/search.jsp?" + c.query);
}

TEST_P(QuotationAddress, ReadsBackTheDateItWrote) {
    const DateCase& c = GetParam();
    EXPECT_EQ(forex::QuotationDateOf(
                  forex::BuildQuotationAddress("bank.example", c.year, c.month, c.day)),
              (forex::QuotationDate{c.year, c.month, c.day}));
}

// A date counts when the path is the search page and a parameter named exactly erectDate holds a
// complete, possible date. The rows break one condition at a time: another page, another or longer
// name, month 13, a trailing letter, a missing year or day, and a date after "#", which is no
// longer part of the query.
TEST(QuotationDateOf, IsNothingForOtherAddresses) {
    for (const char* address : {
             "http://bank.example/AD.HTML?erectDate=2009-5-8",
             "http://bank.example/search/whpj/search.jsp?nothing=2009-5-8",
             "http://bank.example/search/whpj/search.jsp?xerectDate=2009-5-8",
             "http://bank.example/search/whpj/search.jsp?erectDate=2009-13-8",
             "http://bank.example/search/whpj/search.jsp?erectDate=2009-5-8x",
             "http://bank.example/search/whpj/search.jsp?erectDate=-5-8",
             "http://bank.example/search/whpj/search.jsp?erectDate=2009-5",
             "http://bank.example/search/whpj/search.jsp?#erectDate=2009-5-8",
         })
        EXPECT_EQ(forex::QuotationDateOf(address), std::nullopt) << address;
    // The parameter need not come first, and 29 February is accepted in a leap year.
    EXPECT_EQ(
        forex::QuotationDateOf("http://h/search/whpj/search.jsp?pjname=0&erectDate=2024-2-29"),
        (forex::QuotationDate{2024, 2, 29}));
}

// Year 99 is written as given, with no century added.
INSTANTIATE_TEST_SUITE_P(
    Dates, QuotationAddress,
    testing::Values(
        DateCase{"May8_2009", 2009, 5, 8, "erectDate=2009-5-8&nothing=2009-5-8&pjname=0"},
        DateCase{"Dec31_2009", 2009, 12, 31, "erectDate=2009-12-31&nothing=2009-12-31&pjname=0"},
        DateCase{"Oct1_2010", 2010, 10, 1, "erectDate=2010-10-1&nothing=2010-10-1&pjname=0"},
        DateCase{"Year99", 99, 1, 1, "erectDate=99-1-1&nothing=99-1-1&pjname=0"}),
    [](const testing::TestParamInfo<DateCase>& info) { return info.param.name; });

std::span<const std::string_view> Catalogue() { return forex::CurrencyCatalogue(); }

// found is empty when nothing matches, which keeps a miss apart from a match at position 0.
struct SearchCase {
    const char* name;
    std::string text;
    std::optional<std::size_t> found;
};

// A row is named in the test log as it is in the table.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class FindEntry : public testing::TestWithParam<SearchCase> {};

TEST_P(FindEntry, FindsTheTopmostEntryContainingTheText) {
    EXPECT_EQ(forex::FindEntry(Catalogue(), GetParam().text), GetParam().found);
}

// The first match from the top wins, even inside a longer word: "俄罗斯" gives 24, because the
// Belarusian entry "白俄罗斯" contains it, and "usd" gives 3 and not its repeat at 301. ASCII letters
// match in either case. The text is not trimmed, so a lone blank finds the one before the first
// entry's code, but an empty text finds nothing, although a plain substring search would match it
// everywhere.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, FindEntry,
    testing::Values(
        SearchCase{"Yuan", "中国", 58}, SearchCase{"FirstContainingRussia", "俄罗斯", 24},
        SearchCase{"LowerCaseCode", "rub", 237}, SearchCase{"UpperCaseCode", "RUB", 237},
        SearchCase{"MixedCase", "rUb)", 237}, SearchCase{"DollarNotItsDuplicate", "usd", 3},
        SearchCase{"OneCharacter", "人", 58}, SearchCase{"EveryEntryHasIt", "(", 0},
        SearchCase{"Blank", " ", 0}, SearchCase{"QuestionMarkAsStored", "cura?o", 75},
        SearchCase{"FullWidthLettersKeepTheirCase", "ｒｕｂ", std::nullopt},
        SearchCase{"NoEntry", "zzz", std::nullopt}, SearchCase{"Empty", "", std::nullopt}),
    [](const testing::TestParamInfo<SearchCase>& info) { return info.param.name; });

}  // namespace
