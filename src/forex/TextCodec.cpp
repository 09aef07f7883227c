#include "forex/TextCodec.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace forex {
namespace {

// One iconv conversion into UTF-8, for reading the code page's tables.
class Converter {
public:
    explicit Converter(const char* from) : cd_(iconv_open("UTF-8", from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw CodePageError("无法读取代码页 936 的字符表：系统不能转换 " + std::string(from) +
                                " 字符集");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts the whole input; a sequence that the character set does not
    // assign stops the conversion with an error.
    std::string Convert(std::string_view input) {
        std::string out(input.size() * 2 + 16, '\0');
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        std::size_t written = 0;
        while (inLeft > 0) {
            char* outPtr = out.data() + written;
            std::size_t outLeft = out.size() - written;
            const std::size_t rc = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
            written = out.size() - outLeft;
            if (rc != static_cast<std::size_t>(-1)) break;
            if (errno != E2BIG) throw std::runtime_error("character conversion failed");
            out.resize(out.size() * 2);
        }
        out.resize(written);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        return out;
    }

private:
    iconv_t cd_;
};

const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// How many bytes from the start are ASCII, read eight at a time.
[[gnu::always_inline]] inline std::size_t AsciiPrefix(const unsigned char* s, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s + i, 8);
        if (word & 0x8080808080808080ull) break;
    }
    while (i < n && s[i] < 0x80) ++i;
    return i;
}

// The length of the well-formed multi-byte sequence that starts s (whose
// first byte is not ASCII), or 0 for a truncated, overlong or surrogate
// sequence, or one above U+10FFFF.
[[gnu::always_inline]] inline std::size_t SequenceLength(const unsigned char* s, std::size_t left) {
    const unsigned char c = s[0];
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

// The code point of a well-formed multi-byte sequence of the given length.
[[gnu::always_inline]] inline char32_t Decode(const unsigned char* s, std::size_t len) {
    switch (len) {
    case 2: return (char32_t(s[0] & 0x1F) << 6) | (s[1] & 0x3F);
    case 3: return (char32_t(s[0] & 0x0F) << 12) | (char32_t(s[1] & 0x3F) << 6) | (s[2] & 0x3F);
    default:
        return (char32_t(s[0] & 0x07) << 18) | (char32_t(s[1] & 0x3F) << 12) |
               (char32_t(s[2] & 0x3F) << 6) | (s[3] & 0x3F);
    }
}

const Cp936Table& BuiltInTable() {
    // A failed build throws and is tried again on the next reply.
    static const Cp936Table table = Cp936Table::Build("CP936");
    return table;
}

std::atomic<Cp936TableSource> currentSource{&BuiltInTable};

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    const unsigned char* s = Bytes(bytes);
    const std::size_t n = bytes.size();
    for (std::size_t i = AsciiPrefix(s, n); i < n; i += AsciiPrefix(s + i, n - i)) {
        const std::size_t len = SequenceLength(s + i, n - i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::size_t Utf8CutBefore(std::string_view bytes, std::size_t at) {
    if (at >= bytes.size()) return bytes.size();
    const unsigned char* s = Bytes(bytes);
    // A character has at most three continuation bytes (10xxxxxx).
    std::size_t cut = at;
    while (cut > 0 && at - cut < 3 && (s[cut] & 0xC0) == 0x80) --cut;
    return cut;
}

Cp936Table Cp936Table::Build(const char* charset) {
    Converter toUtf8(charset);
    Cp936Table result;
    // The code page's characters are what its byte sequences decode to:
    // 0x80, and two bytes with a lead of 0x81-0xFE and a trail of 0x40-0xFE
    // other than 0x7F. One row of trail bytes is decoded at a time; a row
    // holding an unassigned sequence goes one by one.
    const auto keep = [&](std::string_view utf8) {
        const unsigned char* s = Bytes(utf8);
        for (std::size_t at = 0; at < utf8.size();) {
            if (s[at] < 0x80) {
                ++at;
                continue;
            }
            const std::size_t len = SequenceLength(s + at, utf8.size() - at);
            if (len == 0) return;  // iconv writes well-formed UTF-8
            const char32_t c = Decode(s + at, len);
            if (c < 0x10000) result.bits_[c >> 6] |= std::uint64_t{1} << (c & 63);
            at += len;
        }
    };
    const auto decode = [&](const std::string& bytes) {
        try {
            keep(toUtf8.Convert(bytes));
            return true;
        } catch (const std::runtime_error&) {
            return false;
        }
    };
    decode(std::string(1, '\x80'));
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        std::string row;
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            row += char(lead);
            row += char(trail);
        }
        if (decode(row)) continue;
        for (std::size_t at = 0; at < row.size(); at += 2) decode(row.substr(at, 2));
    }
    return result;
}

Cp936TableSource SwapCp936TableSource(Cp936TableSource source) {
    return currentSource.exchange(source);
}

std::optional<std::string_view> Cp936ViewOfUtf8(std::string_view bytes, std::string& storage) {
    const unsigned char* s = Bytes(bytes);
    const std::size_t n = bytes.size();
    storage.clear();
    // A character keeps its bytes or becomes one "?": the view is never
    // longer than the text. Once a character becomes "?", what the code page
    // holds is copied in runs, cut only where another one does.
    const Cp936Table* table = nullptr;  // wanted only once a character is not ASCII
    std::size_t kept = 0;               // where the run not yet copied begins
    for (std::size_t i = AsciiPrefix(s, n); i < n; i += AsciiPrefix(s + i, n - i)) {
        const std::size_t len = SequenceLength(s + i, n - i);
        if (len == 0) return std::nullopt;
        if (!table) table = &currentSource.load()();
        if (!table->Holds(Decode(s + i, len))) {
            if (storage.capacity() < n) storage.reserve(n);
            storage.append(bytes.substr(kept, i - kept));
            storage += '?';
            kept = i + len;
        }
        i += len;
    }
    if (kept == 0) return bytes;  // nothing became "?"
    storage.append(bytes.substr(kept));
    return std::string_view(storage);
}

}  // namespace forex
