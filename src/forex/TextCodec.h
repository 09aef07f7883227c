// The two character-set steps the converter's reply goes through: strict
// UTF-8 checking, and the code-page-936 view of a text, in which every
// character that code page cannot represent becomes "?".
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace forex {

// The system cannot convert to or from code page 936.
class CodePageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True when the bytes are well-formed UTF-8: no truncated, overlong or
// surrogate sequence, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// The length of the well-formed UTF-8 sequence the bytes begin with, or 0
// when they begin with none (or are empty).
std::size_t Utf8SequenceLength(std::string_view bytes);

// Well-formed UTF-8 as code page 936 holds it, back in UTF-8: each character
// the code page lacks becomes one "?". Throws CodePageError when the system
// has no conversion for the code page.
std::string Cp936View(std::string_view utf8);

// The name the code page is asked of iconv by ("CP936"); tests name one the
// system lacks to see the failure reach the user. Returns the previous name.
const char* SwapCp936Charset(const char* charset);

}  // namespace forex
