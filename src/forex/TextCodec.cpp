#include "forex/TextCodec.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>

namespace forex {
namespace {

std::atomic<const char*> cp936Charset{"CP936"};

// The length of the UTF-8 sequence that starts at s[0], or 0 for a
// truncated, overlong or surrogate sequence, or one above U+10FFFF.
std::size_t SequenceLength(const unsigned char* s, std::size_t left) {
    const unsigned char c = s[0];
    if (c < 0x80) return 1;
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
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
    if (left < len || s[1] < lo || s[1] > hi) return 0;
    for (std::size_t k = 2; k < len; ++k)
        if (s[k] < 0x80 || s[k] > 0xBF) return 0;
    return len;
}

// One iconv conversion, from one character set to another.
class Conversion {
public:
    Conversion(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw CodePageError("无法使用代码页 936：系统不能在 UTF-8 与 " +
                                std::string(cp936Charset.load()) + " 字符集之间转换");
    }
    ~Conversion() { iconv_close(cd_); }
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    // Converts well-formed input; each character the target lacks becomes
    // "?" (the input is UTF-8 then, and the character's length is known).
    std::string Convert(std::string_view input) {
        std::string out(input.size() + 16, '\0');
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        std::size_t written = 0;
        while (inLeft > 0) {
            char* outPtr = out.data() + written;
            std::size_t outLeft = out.size() - written;
            const std::size_t rc = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
            written = out.size() - outLeft;
            if (rc != static_cast<std::size_t>(-1)) break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
            } else if (errno == EILSEQ) {
                if (written == out.size()) out.resize(out.size() * 2);
                out[written++] = '?';
                const std::size_t skip =
                    SequenceLength(reinterpret_cast<const unsigned char*>(in), inLeft);
                in += skip ? skip : 1;
                inLeft -= skip ? skip : 1;
            } else {
                throw CodePageError("代码页 936 的转换失败");
            }
        }
        out.resize(written);
        return out;
    }

private:
    iconv_t cd_;
};

}  // namespace

std::size_t Utf8SequenceLength(std::string_view bytes) {
    return bytes.empty()
               ? 0
               : SequenceLength(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

char32_t Utf8Character(std::string_view bytes, std::size_t length) {
    const auto byte = [&](std::size_t i) { return char32_t(static_cast<unsigned char>(bytes[i])); };
    if (length == 1) return byte(0);
    char32_t c = byte(0) & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (byte(i) & 0x3F);
    return c;
}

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
    for (const Range& r : kInvisible)
        if (c < r.first)
            return false;
        else if (c <= r.last)
            return true;
    return false;
}

bool IsValidUtf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t len = SequenceLength(s + i, bytes.size() - i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string Cp936View(std::string_view utf8) {
    const char* charset = cp936Charset.load();
    // Every character the code page holds comes back as it was: glibc's
    // tables for it map both ways.
    const std::string inCodePage = Conversion(charset, "UTF-8").Convert(utf8);
    return Conversion("UTF-8", charset).Convert(inCodePage);
}

const char* SwapCp936Charset(const char* charset) { return cp936Charset.exchange(charset); }

}  // namespace forex
