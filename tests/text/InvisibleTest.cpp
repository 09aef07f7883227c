// The one rule for invisible characters that the browser's page text and
// the HTTP client's status line follow, held to Qt's own reading of Unicode.
#include "text/Invisible.h"

#include <QChar>

#include <gtest/gtest.h>

namespace {

// On every code point Qt's Unicode has assigned: an older Qt knows fewer
// than the rule does, a newer one may know more.
TEST(IsInvisible, AsQtsUnicodeCategoriesSayOnEveryCodePoint) {
    int differing = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        QChar::Category category = QChar::category(c);
        if (category == QChar::Other_NotAssigned) continue;
        const bool qtInvisible =
            category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Other_Surrogate || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph;
        if (text::IsInvisible(c) != qtInvisible && ++differing <= 10)
            ADD_FAILURE() << "U+" << std::hex << std::uppercase << unsigned(c);
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
