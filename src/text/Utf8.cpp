/*
 * One strict check of a single sequence carries the rest: validation steps through the bytes by
 * the length it gives, and decoding relies on that length without checking again.
 */
#include "text/Utf8.h"

namespace text {

std::size_t Utf8SequenceLength(std::string_view bytes) {
    if (bytes.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char c = byte(0);
    if (c < 0x80) return 1;
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
    // 0xC0 and 0xC1 could only begin overlong forms, so they fall through to 0.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lo = 0xA0;  // overlong
        if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;  // overlong
        if (c == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    // The size test must come first: it keeps byte(1) from reading past a truncated sequence.
    if (bytes.size() < len || byte(1) < lo || byte(1) > hi) return 0;
    for (std::size_t k = 2; k < len; ++k)
        if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
    return len;
}

char32_t Utf8Character(std::string_view bytes, std::size_t length) {
    const auto byte = [&](std::size_t i) { return char32_t(static_cast<unsigned char>(bytes[i])); };
    if (length == 1) return byte(0);
    // The shift leaves the lead byte's payload bits: for E4 B8 AD, 0x7F >> 3 is 0x0F, giving 4,
    // then 0x138, then U+4E2D.
    char32_t c = byte(0) & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (byte(i) & 0x3F);
    return c;
}

bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t len = Utf8SequenceLength(bytes.substr(i));
        if (len == 0) return false;
        i += len;
    }
    return true;
}

}  // namespace text
