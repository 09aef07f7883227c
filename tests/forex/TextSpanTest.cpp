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

// A row is named in the test log as it is in the table.
void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }

class TextSpan : public testing::TestWithParam<SpanCase> {};

TEST_P(TextSpan, ExtractsAndRemoves) {
    const SpanCase& c = GetParam();
    EXPECT_EQ(forex::ExtractBetween(c.text, c.start, c.end), c.extracted);
    EXPECT_EQ(forex::RemoveSpan(c.text, c.start, c.end), c.removed);
}

const std::string M = "<!---------->";

INSTANTIATE_TEST_SUITE_P(
    Cases, TextSpan,
    testing::Values(SpanCase{"CodeOfAnEntry", "美国，美元 (USD)", "(", ")", "USD", "美国，美元 )"},
                    SpanCase{"IdenticalMarkers", "a" + M + "table" + M + "b" + M + "c", M, M,
                             "table", "a" + M + "b" + M + "c"},
                    // «aa» is found again at the overlap: the span is one «a».
                    SpanCase{"SelfOverlappingMarker", "aaaXaa", "aa", "aa", "", "X"},
                    SpanCase{"EndMarkerInsideStartMarker", "[td x][td y]", "[td", "d", "",
                             "d x]d y]"},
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
    // A span that repeats its start marker, before a text that repeats it far
    // longer: every start marker there begins a near copy of 500 KB.
    const auto times = [](std::size_t n) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i) out += "<td x";
        return out;
    };
    EXPECT_EQ(
        forex::RemoveSpan(times(100000) + "z </td>" + times(2000000) + "z", "<td x", " </td>"),
        " </td>" + times(1900000));
}

}  // namespace
