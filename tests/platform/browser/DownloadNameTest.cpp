// The names files are proposed under: a download's server name made plain,
// a saved page's own name, and the next free name when one is taken.
#include "platform/browser/FileNames.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* name;
    QString server;
    QString plain;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NameCase.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class PlainFileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(PlainFileNameTest, MakesOnePlainName) {
    EXPECT_EQ(platform::PlainFileName(GetParam().server), GetParam().plain);
}

const QString kHui(QChar(0x6C47));  // three bytes in UTF-8

// The long rows hold results to 255 bytes of UTF-8, not characters. 83 three-byte characters and
// ".pdf" make 253 bytes, and one more would make 256. "ab" and 63 four-byte characters make 254,
// where a 64th would make 258. An overlong extension is cut like the rest: "a." and 253 letters
// are exactly 255. Names with nothing left after the last slash, or only dots, fall back to 下载.
INSTANTIATE_TEST_SUITE_P(
    Names, PlainFileNameTest,
    testing::Values(
        NameCase{"Plain", "rates.csv", "rates.csv"},
        NameCase{"ParentFolder", "../../etc/passwd", "passwd"},
        NameCase{"Backslashes", "..\\..\\x.txt", "x.txt"},
        NameCase{"FolderAlone", "downloads/", QString::fromUtf8("下载")},
        NameCase{"DotsAlone", "..", QString::fromUtf8("下载")},
        NameCase{"LeadingDotsAndBlanks", " . .profile", "profile"},
        NameCase{"ControlsAndFormats", QString::fromUtf8("a\tb\u202Ec\u200Bd\u2028e\x7F.txt"),
                 "abcde.txt"},
        NameCase{"Empty", "", QString::fromUtf8("下载")},
        NameCase{"CutKeepingTheExtension", kHui.repeated(100) + ".pdf", kHui.repeated(83) + ".pdf"},
        NameCase{"NoShortExtensionToKeep", "a." + QString(300, u'b'), "a." + QString(253, u'b')},
        NameCase{"NoHalfCharacterLeft", "ab" + QString::fromUcs4(U"\U0001F4B1").repeated(70),
                 "ab" + QString::fromUcs4(U"\U0001F4B1").repeated(63)}),
    [](const testing::TestParamInfo<NameCase>& info) { return info.param.name; });

TEST(NumberedFileNameTest, NumbersBeforeTheExtensionAndStillFits) {
    EXPECT_EQ(platform::NumberedFileName("rates.csv", 1), "rates (1).csv");
    EXPECT_EQ(platform::NumberedFileName("README", 12), "README (12)");
    // This name already has 253 bytes, and " (2)" adds four, giving 257, so the part before the
    // number must be shortened while the number and extension survive.
    const QString numbered = platform::NumberedFileName(kHui.repeated(83) + ".pdf", 2);
    EXPECT_TRUE(numbered.endsWith(" (2).pdf"));
    EXPECT_LE(numbered.toUtf8().size(), platform::kFileNameBytes);
}

}  // namespace

// A saved page's own name: its title, else its host, else "网页", with the
// date and the extension, and nothing a file system refuses.
TEST(PageFileNameTest, NamesThePageByWhatItShows) {
    const QDate day(2026, 1, 5);
    struct Case {
        QString title, host, name;
    };
    const Case cases[] = {
        {"  Rates of the day ", "bank.test", "Rates of the day 2026-01-05.pdf"},
        {"", "bank.test", "bank.test 2026-01-05.pdf"},
        {"http://bank.test/rates", "bank.test", "bank.test 2026-01-05.pdf"},
        {"", "", QString::fromUtf8("网页 2026-01-05.pdf")},
        {"a/b\\c:d*e?f\"g<h>i|j", "", "a_b_c_d_e_f_g_h_i_j 2026-01-05.pdf"},
        {"..hidden", "", "hidden 2026-01-05.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::PageFileName(c.title, c.host, day, ".pdf"), c.name)
            << c.title.toStdString();
    // A title too long for a file name is cut; the extension stays.
    const QString cut = platform::PageFileName(QString(300, QChar(0x6C47)), "", day, ".pdf");
    EXPECT_LE(cut.toUtf8().size(), platform::kFileNameBytes);
    EXPECT_TRUE(cut.startsWith(QString(80, QChar(0x6C47))) && cut.endsWith(".pdf"));
}
