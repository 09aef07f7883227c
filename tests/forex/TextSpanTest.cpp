#include "forex/TextSpan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SpanCase {
    const char* name;
    std::string text, start, end;
    std::string extracted;  // ExtractBetween
    std::string removed;    // RemoveSpan
};

class TextSpan : public testing::TestWithParam<SpanCase> {};

TEST_P(TextSpan, ExtractsAndRemoves) {
    const SpanCase& c = GetParam();
    EXPECT_EQ(forex::ExtractBetween(c.text, c.start, c.end), c.extracted);
    EXPECT_EQ(forex::RemoveSpan(c.text, c.start, c.end), c.removed);
}

const std::string M = "<!---------->";

INSTANTIATE_TEST_SUITE_P(
    Cases, TextSpan,
    testing::Values(
        SpanCase{"CodeOfAnEntry", "美国，美元 (USD)", "(", ")", "USD", "美国，美元 )"},
        SpanCase{"IdenticalMarkers", "a" + M + "table" + M + "b" + M + "c", M, M, "table",
                 "a" + M + "b" + M + "c"},
        // «aa» is found again at the overlap: the span is one «a».
        SpanCase{"SelfOverlappingMarker", "aaaXaa", "aa", "aa", "", "X"},
        SpanCase{"EndMarkerInsideStartMarker", "[td x][td y]", "[td", "d", "", "d x]d y]"},
        SpanCase{"MarkersSideBySide", "ab", "a", "b", "", "b"},
        SpanCase{"RepeatedSpan", "[x]y[x]z", "[", "]", "x", "]y]z"},
        // Removal does not search again across what it brought together.
        // The span is «ab»; removing the one in «aabb» brings «ab» together again.
        SpanCase{"RemovalDoesNotRescan", "ab!aabbx", "ab", "!", "", "!abx"},
        SpanCase{"MultibyteMarkers", "前（中）后（中）", "（", "）", "中", "前）后）"},
        // Missing and empty markers: nothing to extract, and the text stays.
        SpanCase{"StartMarkerMissing", "abc", "x", "c", "", "abc"},
        SpanCase{"StartMarkerEmpty", "abc", "", "c", "", "abc"},
        SpanCase{"EndMarkerMissing", "abc", "a", "x", "", "abc"},
        SpanCase{"EndMarkerEmpty", "abc", "a", "", "", "abc"},
        SpanCase{"EndMarkerOnlyBeforeStart", "b..a..", "a", "b", "", "b..a.."},
        SpanCase{"EmptyText", "", "a", "b", "", ""}),
    [](const testing::TestParamInfo<SpanCase>& info) { return info.param.name; });

TEST(ReplaceAll, ReplacesEveryOccurrenceFromTheLeftWithoutOverlap) {
    EXPECT_EQ(forex::ReplaceAll("aaaa", "aa", "b"), "bb");
    EXPECT_EQ(forex::ReplaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(forex::ReplaceAll("x width:745px y width:745px", " width:745px", " w"), "x w y w");
    EXPECT_EQ(forex::ReplaceAll("abc", "", "z"), "abc");
    EXPECT_EQ(forex::ReplaceAll("abc", "x", "z"), "abc");
    EXPECT_EQ(forex::ReplaceAll("通用货币", "通用", "专用"), "专用货币");
}

TEST(RemoveSpan, ScalesToLongRepetitiveTexts) {
    // A span made of one repeated letter over a text of that letter: the
    // naive search would go quadratic here.
    const std::string text(1 << 20, 'a');
    const std::string start(1000, 'a');
    EXPECT_EQ(forex::RemoveSpan(text + "b", start, "b"), "b");
    EXPECT_EQ(forex::RemoveSpan(text, "a", "a"), "");
}

// The chain of rewrites gives what the rewrites give one after another,
// however the text is cut into blocks: matches and spans across block ends,
// a replacement making a match for the next step, spans missing or found.
TEST(RewriteInTurn, AgreesWithTheRewritesOneAfterAnother) {
    using forex::Rewrite;
    const std::string texts[] = {
        "",
        "abcabcab",
        "<td x>grey </td> mid <td x>grey </td><a href=\"javascript:1\">j</NOSCRIPT> end",
        "aaaaaaaaab aab ab b " + std::string(200, 'a') + "b",
        "通用货币换算器 width:745px通用货 width:745px币换算器xe.com&nbsp;xe.com&nb",
        "<td x><td x>grey </td> </td> <td x>no end",
    };
    const Rewrite chain[] = {
        {Rewrite::Replace, "ab", "b"},                      // shrinks, and makes new "ab"s for nobody
        {Rewrite::Replace, " width:745px", " width:100%; height:100%"},
        {Rewrite::Replace, "xe.com&nbsp;", ""},
        {Rewrite::Replace, "aab", "aaab"},                 // grows
        {Rewrite::RemoveSpan, "<td x", " </td>"},
        {Rewrite::Replace, "通用货币换算器", "Mirelko专用货币换算器"},
        {Rewrite::RemoveSpan, "<a href=\"java", "</NOSCRIPT>"},
        {Rewrite::RemoveSpan, "never", "there"},
    };
    for (const std::string& text : texts) {
        std::string expected = text;
        for (const Rewrite& r : chain)
            expected = r.kind == Rewrite::Replace ? forex::ReplaceAll(expected, r.first, r.second)
                                                  : forex::RemoveSpan(expected, r.first, r.second);
        for (std::size_t block : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(7),
                                  std::size_t(64 * 1024)}) {
            std::string out = "stale";
            forex::RewriteInTurn(text, chain, out, block);
            EXPECT_EQ(out, expected) << "text " << testing::PrintToString(text) << ", block " << block;
        }
    }
}

}  // namespace
