#include "forex/ConverterReply.h"
#include "forex/TextCodec.h"
#include "forex/TextSpan.h"

#include "support/ErrorOf.h"
#include "support/FailingCodePage.h"
#include "support/TestData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr std::string_view kHost = "www.xe.com";
constexpr std::string_view kDomain = "xe.com";

std::string Rewrite(std::string_view body) {
    return forex::RewriteResultPage(body, kHost, kDomain);
}

std::string Without(std::string text, std::string_view piece) {
    const auto at = text.find(piece);
    EXPECT_NE(at, std::string::npos) << piece;
    if (at != std::string::npos) text.erase(at, piece.size());
    return text;
}

std::string With(std::string text, std::string_view after, std::string_view added) {
    const auto at = text.find(after);
    EXPECT_NE(at, std::string::npos) << after;
    if (at != std::string::npos) text.insert(at + after.size(), added);
    return text;
}

const std::string kGreyCell =
    "<td colspan=3 valign=middle align=center bgcolor=#f0f0f0><font size=1>1 CNY = 4.45137 RUB "
    "&nbsp; 1 RUB = 0.224650 CNY</font>";

TEST(RewriteResultPage, CutsAndRewritesTheConverterPage) {
    EXPECT_EQ(Rewrite(ReadTestData("converter-page.html")),
              ReadTestData("converter-fragment.html"));
}

TEST(RewriteResultPage, KeepsOnlyWhatLiesBetweenTheFirstTwoMarkers) {
    const std::string page = ReadTestData("converter-page.html");
    // The sample page has a third marker in its footer; a fourth changes nothing.
    EXPECT_EQ(Rewrite(page + "<!---------->tail"), ReadTestData("converter-fragment.html"));
    EXPECT_EQ(Rewrite("a<!---------->b<!---------->c<!---------->d"), "b");
}

TEST(RewriteResultPage, RemovesEveryCopyOfTheGreyCell) {
    const std::string page = ReadTestData("converter-page.html");
    const std::string withCopy = With(
        page, "<tr><td align=right>中国 人民币</td><td></td><td align=left>俄罗斯 卢布</td></tr>\n",
        "<tr>" + kGreyCell + " </td></tr>\n");
    const std::string expected =
        With(ReadTestData("converter-fragment.html"),
             "<tr><td align=right>中国 人民币</td><td></td><td align=left>俄罗斯 卢布</td></tr>\n",
             "<tr> </td></tr>\n");
    EXPECT_EQ(Rewrite(withCopy), expected);
}

TEST(RewriteResultPage, AFragmentMissingARemovedSpanKeepsItsContent) {
    const std::string page = ReadTestData("converter-page.html");
    const std::string fragment = ReadTestData("converter-fragment.html");

    const std::string noGreyCell = Without(page, kGreyCell);
    EXPECT_EQ(Rewrite(noGreyCell), fragment);  // the cell was all that step removes

    const std::string noScriptLink = Without(page, "<a href=\"javascript:uccPrint()\">");
    EXPECT_EQ(Rewrite(noScriptLink),
              With(Without(fragment, "<tr><td colspan=3 align=center></NOSCRIPT></td></tr>"),
                   "UTC</td></tr>\n",
                   "<tr><td colspan=3 "
                   "align=center>打印本页</a><NOSCRIPT>请启用脚本</NOSCRIPT></td></tr>"));
}

TEST(RewriteResultPage, ShowsACharacterOutsideCodePage936AsAQuestionMark) {
    // U+20A9 WON SIGN and U+1F4B0 MONEY BAG are not in code page 936; "é"
    // and the Chinese text are.
    const char* const unusual = "₩💰é";
    const std::string page =
        With(ReadTestData("converter-page.html"), "<b>445.137 RUB</b>", unusual);
    EXPECT_EQ(Rewrite(page),
              With(ReadTestData("converter-fragment.html"), "<b>445.137 RUB</b>", "??é"));
}

TEST(RewriteResultPage, GivesTheEmptyTextForBodiesWithoutAResult) {
    const std::string page = ReadTestData("converter-page.html");
    const std::string cases[] = {
        "",
        "<html><body>no markers</body></html>",
        "<!---------->only one marker",
        "<!----------><!---------->nothing between the markers",
        page.substr(0, page.size() - 1) + "\xE4\xB8",  // incomplete sequence at the end
        With(page, "<body", "\xC0\xAF"),               // overlong
        With(page, "<body", "\xED\xA0\x80"),           // a surrogate
        With(page, "<body", "\xFF"),                   // never valid
    };
    for (const std::string& body : cases) EXPECT_EQ(Rewrite(body), "") << body.substr(0, 40);
}

// A page with a result whose code-page view cannot be made is an error of
// its own, which the window shows; only a reply without a result is "no
// result". Once the code page can be had again, the same page rewrites as
// usual.
TEST(RewriteResultPage, ACodePageThatCannotBeHadIsAnErrorNotNoResult) {
    const std::string page = ReadTestData("converter-page.html");
    {
        ScopedFailingCodePage failing;
        EXPECT_THAT(ErrorOf<forex::CodePageError>([&] { Rewrite(page); }),
                    testing::HasSubstr(ScopedFailingCodePage::kCharset));
        EXPECT_EQ(Rewrite("<html><body>no markers</body></html>"), "");
    }
    EXPECT_EQ(Rewrite(page), ReadTestData("converter-fragment.html"));
}

// A long result keeps every character, each shifted to every place in a
// run, and a malformed sequence anywhere in it is still no result.
TEST(RewriteResultPage, LongResultsKeepEveryCharacter) {
    constexpr std::size_t kLong = 64 * 1024;
    const std::string marker(forex::kResultMarker);
    // Characters of one to four bytes; the won sign and the money bag are not
    // in code page 936. The run is 13 bytes long.
    const std::string run = "a中é💰₩", shown = "a中é??";
    for (std::size_t shift = 0; shift < run.size(); ++shift) {
        std::string cut(shift, 'x'), expected(shift, 'x');
        while (cut.size() < 3 * kLong) {
            cut += run;
            expected += shown;
        }
        const std::string fragment = Rewrite(marker + cut + marker);
        const auto differ =
            std::mismatch(fragment.begin(), fragment.end(), expected.begin(), expected.end());
        EXPECT_TRUE(fragment == expected)
            << "shift " << shift << ": first difference at " << (differ.first - fragment.begin())
            << " of " << fragment.size() << " bytes, " << expected.size() << " expected";
    }
    const std::size_t end = kLong;
    for (const std::string bad : {"\xE4\xB8", "\xF0\x9F\x92", "\x80\x80\x80\x80"}) {
        for (std::size_t at = end - 4; at <= end + 1; ++at) {
            std::string cut(2 * end, 'x');
            cut.replace(at, bad.size(), bad);
            EXPECT_EQ(Rewrite(marker + cut + marker), "")
                << testing::PrintToString(bad) << " at " << at;
        }
    }
}

TEST(RewriteResultPage, ReplacementsThatDoNotOccurChangeNothing) {
    const std::string fragment = "<!----------><table><tr><td>1 = 2</td></tr></table><!---------->";
    EXPECT_EQ(Rewrite(fragment), "<table><tr><td>1 = 2</td></tr></table>");
}

TEST(RewriteResultPage, UsesTheHostAndDomainItIsGiven) {
    const std::string page =
        "<!---------->test.example&nbsp;xe.com&nbsp;"
        "<a href=\"http://ucc.test.example/faq.htm#midmarket\" style=\"color:#000000\">m</a>"
        "<a href=\"http://www.xe.com/faq.htm#midmarket\" style=\"color:#000000\">n</a>"
        "<!---------->";
    EXPECT_EQ(forex::RewriteResultPage(page, "ucc.test.example", "test.example"),
              "xe.com&nbsp;m</a><a href=\"http://www.xe.com/faq.htm#midmarket\" "
              "style=\"color:#000000\">n</a>");
}

}  // namespace
