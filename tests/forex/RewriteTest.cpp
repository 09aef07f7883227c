// ReplaceAll and RemoveSpan, one after another as the result page applies
// them, against the rewrites as they are defined, one plain search after
// another, on texts with long spans and spans whose copies overlap.
#include "forex/TextSpan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
