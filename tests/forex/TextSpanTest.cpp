// The text spans of the converter's reply: a span taken out or removed, every
// copy of a text replaced, on texts long and repetitive; and the rewrites one
// after another as the result page applies them, against the rewrites as they
// are defined, one plain search after another.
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

// The rewrites as they are defined, one plain search after another.
std::string PlainReplaceAll(const std::string& text, const std::string& from,
                            const std::string& to) {
    if (from.empty()) return text;
    std::string out;
    std::size_t at = 0;
    for (std::size_t hit; (hit = text.find(from, at)) != std::string::npos; at = hit + from.size())
        out += text.substr(at, hit - at) + to;
    return out + text.substr(at);
}

std::string PlainRemoveSpan(const std::string& text, const std::string& start,
                            const std::string& end) {
    if (start.empty() || end.empty()) return text;
    const std::size_t s = text.find(start);
    if (s == std::string::npos) return text;
    const std::size_t e = text.find(end, s + 1);
    if (e == std::string::npos) return text;
    return PlainReplaceAll(text, text.substr(s, e - s), "");
}

std::string Repeat(const std::string& piece, std::size_t bytes) {
    std::string out;
    while (out.size() < bytes) out += piece;
    return out;
}

// The rewrites one after another give what the plain search gives: a
// replacement making a match for the next step, spans missing or found, long
// spans with copies and near copies after them, and a span whose copies
// overlap one another.
TEST(Rewrites, AgreeWithAPlainSearchOneAfterAnother) {
    const std::size_t block = 64 * 1024;
    const std::string longCell = "<td x" + Repeat("grey 汇率 ", block + block / 2);
    const std::string longLink = "<a href=\"java" + Repeat("script ", 2 * block) + "</NOSCRIPT>";
    const std::string overlapping = Repeat("<td x", 500) + "z";
    const std::string texts[] = {
        "",
        "abcabcab",
        "<td x>grey </td> mid <td x>grey </td><a href=\"javascript:1\">j</NOSCRIPT> end",
        "aaaaaaaaab aab ab b " + std::string(200, 'a') + "b",
        "通用货币换算器 width:745px通用货 width:745px币换算器xe.com&nbsp;xe.com&nb",
        "<td x><td x>grey </td> </td> <td x>no end",
        // A span of a block and a half; a copy; a near copy; a copy cut short by the end.
        "head " + longCell + " </td> mid " + longCell + " </td>" + longCell + "! </td>" +
            longCell.substr(0, longCell.size() - 3),
        // Two long spans, each with a copy further on.
        longCell + " </td>" + longLink + " " + longCell + longLink + " tail",
        // Copies in the making that overlap: every "<td x" begins one.
        overlapping + " </td>" + Repeat("<td x", 3000) + "z </td>" + overlapping,
    };
    struct Rewrite {
        enum Kind { Replace, RemoveSpan } kind;
        std::string first, second;
    };
    const Rewrite chain[] = {
        {Rewrite::Replace, "ab", "b"},  // shrinks, and makes new "ab"s for nobody
        {Rewrite::Replace, " width:745px", " width:100%; height:100%"},
        {Rewrite::Replace, "xe.com&nbsp;", ""},
        {Rewrite::Replace, "aab", "aaab"},  // grows
        {Rewrite::RemoveSpan, "<td x", " </td>"},
        {Rewrite::Replace, "通用货币换算器", "Mirelko专用货币换算器"},
        {Rewrite::RemoveSpan, "<a href=\"java", "</NOSCRIPT>"},
        {Rewrite::RemoveSpan, "never", "there"},
    };
    for (const std::string& text : texts) {
        std::string expected = text, out = text;
        for (const Rewrite& r : chain) {
            expected = r.kind == Rewrite::Replace ? PlainReplaceAll(expected, r.first, r.second)
                                                  : PlainRemoveSpan(expected, r.first, r.second);
            out = r.kind == Rewrite::Replace ? forex::ReplaceAll(out, r.first, r.second)
                                             : forex::RemoveSpan(out, r.first, r.second);
        }
        EXPECT_TRUE(out == expected) << "text of " << text.size() << " bytes starting "
                                     << testing::PrintToString(text.substr(0, 40));
    }
}

}  // namespace
