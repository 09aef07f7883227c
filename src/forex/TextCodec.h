// The two character-set steps the converter's reply goes through: strict
// UTF-8 checking, and the code-page-936 view of a text, in which every
// character that code page cannot represent becomes "?". And the one rule
// for the characters shown text leaves out, outside texts being shown.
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

// The character a well-formed UTF-8 sequence of the given length begins
// the bytes with (its length as Utf8SequenceLength gives it).
char32_t Utf8Character(std::string_view bytes, std::size_t length);

// Whether shown text leaves the character out: the controls, the format
// characters (the zero widths, the direction marks, embeddings, overrides and
// isolates, the byte order mark), the surrogates, the line and paragraph
// separators. Each takes no place of its own, and may make the text around
// it seem to say something else.
bool IsInvisible(char32_t c);

// Well-formed UTF-8 as code page 936 holds it, back in UTF-8: each character
// the code page lacks becomes one "?". Throws CodePageError when the system
// has no conversion for the code page.
std::string Cp936View(std::string_view utf8);

// The name the code page is asked of iconv by ("CP936"); tests name one the
// system lacks to see the failure reach the user. Returns the previous name.
const char* SwapCp936Charset(const char* charset);

}  // namespace forex
