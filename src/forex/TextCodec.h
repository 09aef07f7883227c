// The two character-set steps the converter's reply goes through: strict
// UTF-8 checking, and the code-page-936 view of a text, in which every
// character that code page cannot represent becomes "?".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace forex {

// The system cannot give the characters of code page 936.
class CodePageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Which characters code page 936 holds, read from iconv's tables by decoding
// every byte sequence of the character set.
class Cp936Table {
public:
    // Throws CodePageError when iconv has no conversion from the character
    // set; "CP936" is the one the program uses.
    static Cp936Table Build(const char* charset);
    bool Holds(char32_t c) const { return c < 0x10000 && (bits_[c >> 6] >> (c & 63)) & 1; }

private:
    std::array<std::uint64_t, 0x10000 / 64> bits_{};  // one bit for each character of the BMP
};

// Where Cp936ViewOfUtf8 takes its table from: by default the "CP936" table, built
// once on first use. Tests put another source in place to see a failure reach
// the user; the previous source is returned.
using Cp936TableSource = const Cp936Table& (*)();
Cp936TableSource SwapCp936TableSource(Cp936TableSource source);

// True when the bytes are well-formed UTF-8: no truncated, overlong or
// surrogate sequence, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// Where well-formed UTF-8 may be cut at `at` or at most three bytes before
// it, so that no character is split (the size, from `at` on). In bytes that
// are not well-formed the place is still at most three bytes back.
std::size_t Utf8CutBefore(std::string_view bytes, std::size_t at);

// The text as code page 936 would hold it, back in UTF-8: each character the
// code page lacks becomes one "?". Made in the same pass that checks the bytes
// are well-formed UTF-8 (as IsValidUtf8 does); nullopt when they are not.
// The view is the bytes themselves when the code page holds every character,
// else the text made in `storage`. Throws CodePageError when the table is
// wanted and cannot be had.
std::optional<std::string_view> Cp936ViewOfUtf8(std::string_view bytes, std::string& storage);

}  // namespace forex
