/*
 * Pins the currency list by position, by exact text and by form. The kPos constants are indexes
 * into it, so an entry inserted, dropped or moved ahead of them shifts what they select. The
 * repeated pairs and the count of distinct texts depend on each other and change together.
 */
#include "forex/CurrencyCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using forex::CurrencyCatalogue;

TEST(CurrencyCatalogue, HoldsTheEntriesTheOtherPartsSelectByPosition) {
    const auto entries = CurrencyCatalogue();
    // An assertion, so a shorter list ends the test before the indexes below, up to 301, read past
    // its end.
    ASSERT_EQ(entries.size(), 319u);
    EXPECT_EQ(entries.front(), "阿富汗，阿富汗尼 (AFN)");
    EXPECT_EQ(entries[forex::kPosUsDollar], "美国，美元 (USD)");
    EXPECT_EQ(entries[forex::kPosYuan], "中国，人民币 (CNY)");
    EXPECT_EQ(entries[forex::kPosRouble], "俄罗斯，卢布 (RUB)");
    // This text also contains 俄罗斯，卢布, so only the whole text or the code tells it from the rouble
    // entry.
    EXPECT_EQ(entries[24], "白俄罗斯，卢布 (BYR)");
    EXPECT_EQ(entries[301], "美国，美元 (USD)");  // a separate entry of its own
    // The quick buttons' US dollar is the first of the two, the one a search
    // from the top finds.
    EXPECT_EQ(std::find(entries.begin(), entries.end(), "美国，美元 (USD)") - entries.begin(),
              forex::kPosUsDollar);
    EXPECT_EQ(entries.back(), "津巴布韦，元 (ZWD)");
}

TEST(CurrencyCatalogue, KeepsTheIrregularEntriesAsDesigned) {
    const auto entries = CurrencyCatalogue();
    EXPECT_EQ(entries[45], "缅甸 ，元 (MMK)");
    EXPECT_EQ(entries[196], "缅甸 ，元 (MMK)");
    EXPECT_EQ(entries[75], "Cura?o，荷兰安第列斯群岛盾 (ANG)");
    // Position 82 is in two pairs because its text stands three times, at 82, 128 and 204; each
    // pair thus stands for one extra copy.
    const std::pair<int, int> repeated[] = {{3, 301}, {20, 23},  {37, 300}, {45, 196},
                                            {54, 55}, {82, 128}, {82, 204}, {83, 129}};
    for (auto [a, b] : repeated) EXPECT_EQ(entries[a], entries[b]) << a << " and " << b;
}

TEST(CurrencyCatalogue, EveryEntryEndsInOneParenthesisedThreeLetterCode) {
    std::set<std::string> codes;
    std::set<std::string> texts;
    for (std::string_view entry : CurrencyCatalogue()) {
        SCOPED_TRACE(std::string(entry));
        // Guards the subtraction below, which would wrap around for an entry under six bytes.
        ASSERT_GE(entry.size(), 6u);
        EXPECT_EQ(std::count(entry.begin(), entry.end(), '('), 1);
        EXPECT_EQ(std::count(entry.begin(), entry.end(), ')'), 1);
        // For the US dollar the tail is " (USD)": a space, the bracket, the code at 2 to 4, the
        // closing bracket at 5.
        const std::string_view tail = entry.substr(entry.size() - 6);
        EXPECT_EQ(tail[0], ' ');
        EXPECT_EQ(tail[1], '(');
        EXPECT_TRUE(std::all_of(tail.begin() + 2, tail.begin() + 5,
                                [](char c) { return c >= 'A' && c <= 'Z'; }));
        EXPECT_EQ(tail[5], ')');
        codes.emplace(tail.substr(2, 3));
        texts.emplace(entry);
    }
    // Fewer codes than distinct texts, since different texts may share a code.
    EXPECT_EQ(codes.size(), 189u);
    // 319 entries, of which the repeats above account for 8 extra copies.
    EXPECT_EQ(texts.size(), 311u);
}

}  // namespace
