/*
 * Holds the UTF-8 check to the edges of well-formed text: the empty string and U+10FFFF pass;
 * overlong, surrogate, too high and cut-off sequences fail.
 */
#include "text/Utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, AcceptsWellFormedAndRejectsMalformedSequences) {
    EXPECT_TRUE(text::IsValidUtf8(""));
    EXPECT_TRUE(text::IsValidUtf8("ascii 中文 \xF0\x9F\x92\xB0 \xF4\x8F\xBF\xBF"));
    for (const char* bad : {"\x80", "\xC1\xBF", "\xE0\x9F\xBF", "\xED\xBF\xBF", "\xF0\x8F\xBF\xBF",
                            "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xE4\xB8", "\xE4\x41\xAD"})
        EXPECT_FALSE(text::IsValidUtf8(bad)) << testing::PrintToString(bad);
}

}  // namespace
