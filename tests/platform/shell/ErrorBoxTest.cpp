/*
 * Pins down how an error message is punctuated for display and how exceptions thrown in a handler
 * end up as message boxes. The punctuation rule is a pure text function run over a table; the
 * guard is run with a recording presenter in place of the real box, so no window opens.
 */
#include "platform/shell/ErrorBox.h"
#include "platform/shell/Guard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

struct PeriodCase {
    const char* name;
    std::string message;
    std::string shown;
};

// A row is named in the test log as it is in the table.
void PrintTo(const PeriodCase& c, std::ostream* os) { *os << c.name; }

class ErrorBoxText : public testing::TestWithParam<PeriodCase> {};

TEST_P(ErrorBoxText, AppendsAPeriodOnlyAfterCharactersThatSortAfterIt) {
    EXPECT_EQ(platform::ErrorBoxText(GetParam().message), GetParam().shown);
}

// The rows sit around the period, 0x2E: a slash (0x2F) gains one, a hyphen (0x2D) does not. The
// Chinese row ends in a byte above 0x7F, which must not compare as negative. Names become test
// name suffixes, so keep them unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Rule, ErrorBoxText,
    testing::Values(PeriodCase{"Empty", "", ""},
                    PeriodCase{"Letter", "Floating point overflow", "Floating point overflow."},
                    PeriodCase{"Period", "Connection refused.", "Connection refused."},
                    PeriodCase{"Bang", "Stop!", "Stop!"}, PeriodCase{"Hyphen", "a -", "a -"},
                    PeriodCase{"Blank", "trailing ", "trailing "}, PeriodCase{"Comma", "a,", "a,"},
                    PeriodCase{"Slash", "a/", "a/."},
                    PeriodCase{"Digit", "HTTP/1.1 404", "HTTP/1.1 404."},
                    PeriodCase{"Quote", "'x' is not a valid floating point value",
                               "'x' is not a valid floating point value."},
                    PeriodCase{"Chinese", "换算服务的回复中没有找到换算结果",
                               "换算服务的回复中没有找到换算结果."}),
    [](const testing::TestParamInfo<PeriodCase>& info) { return info.param.name; });

TEST(Guard, SendsAnExceptionFromAHandlerToTheErrorBoxAndGoesOn) {
    std::vector<platform::MessageBoxRequest> shown;
    // Declared after the vector it fills, so it is destroyed first.
    platform::ScopedMessageBoxPresenter capture(
        [&](const platform::MessageBoxRequest& request) { shown.push_back(request); });

    bool ranAfter = false;
    platform::Guard([] { throw std::runtime_error("Socket Error # 111\nConnection refused."); });
    platform::Guard([&] { ranAfter = true; });
    // Not a std::exception, so there is no what() to show; only some non-empty text is required.
    platform::Guard([] { throw 42; });
    platform::Guard([] { throw std::bad_alloc(); });

    // Four calls, three throws; stops here on a mismatch, before the indexing below.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].title, "Quorvane");
    EXPECT_EQ(shown[0].text, "Socket Error # 111\nConnection refused.");
    EXPECT_TRUE(ranAfter);
    EXPECT_FALSE(shown[1].text.isEmpty());
    EXPECT_EQ(shown[2].text, QString::fromUtf8("内存不足."));  // not "std::bad_alloc"
}

}  // namespace
