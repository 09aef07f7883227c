// UTF-8 read strictly: what is well-formed, and the characters it holds.
#pragma once

#include <cstddef>
#include <string_view>

namespace text {

// True when the bytes are well-formed UTF-8: no truncated, overlong or
// surrogate sequence, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// The length of the well-formed UTF-8 sequence the bytes begin with, or 0
// when they begin with none (or are empty).
std::size_t Utf8SequenceLength(std::string_view bytes);

// The character a well-formed UTF-8 sequence of the given length begins
// the bytes with (its length as Utf8SequenceLength gives it).
char32_t Utf8Character(std::string_view bytes, std::size_t length);

}  // namespace text
