// The two character-set steps the converter's reply goes through: strict
// UTF-8 checking, and the code-page-936 view of a text, in which every
// character that code page cannot represent becomes "?".
#pragma once

#include <string>
#include <string_view>

namespace forex {

// True when the bytes are well-formed UTF-8: no truncated, overlong or
// surrogate sequence, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// The text as code page 936 would hold it, back in UTF-8: each character the
// code page lacks becomes one "?". The input must be valid UTF-8.
std::string Cp936View(std::string_view utf8);

}  // namespace forex
