/*
 * Classifies a character by walking a fixed table of ranges, with no state and no lookup outside
 * this function.
 */
#include "text/Invisible.h"

namespace text {

bool IsInvisible(char32_t c) {
    // Unicode's general categories Cc, Cf, Cs, Zl and Zp, as of Unicode 15.1.
    struct Range {
        char32_t first, last;
    };
    static constexpr Range kInvisible[] = {
        {0x0000, 0x001F},   {0x007F, 0x009F},   {0x00AD, 0x00AD},   {0x0600, 0x0605},
        {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},
        {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
        {0x2060, 0x2064},   {0x2066, 0x206F},   {0xD800, 0xDFFF},   {0xFEFF, 0xFEFF},
        {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F},
        {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
    };
    // The ranges must stay ascending and disjoint, since the first one starting above c ends the
    // search: U+0041 lies past 0x001F but below 0x007F, so the second range answers false.
    for (const Range& r : kInvisible)
        if (c < r.first)
            return false;
        else if (c <= r.last)
            return true;
    return false;
}

}  // namespace text
