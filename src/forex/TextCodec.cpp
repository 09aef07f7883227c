#include "forex/TextCodec.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <vector>

namespace forex {
namespace {

// Length of the UTF-8 sequence a lead byte starts (the input is valid).
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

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

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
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
            return false;
        }
        if (n - i < len) return false;
        if (s[i + 1] < lo || s[i + 1] > hi) return false;
        for (std::size_t k = 2; k < len; ++k)
            if (s[i + k] < 0x80 || s[i + k] > 0xBF) return false;
        i += len;
    }
    return true;
}

namespace {

// Decodes the valid sequence at `at`; `length` receives its byte count.
char32_t DecodeUtf8(std::string_view s, std::size_t at, std::size_t& length) {
    const auto b = [&](std::size_t k) { return char32_t(static_cast<unsigned char>(s[at + k])); };
    length = SequenceLength(static_cast<unsigned char>(s[at]));
    switch (length) {
    case 1: return b(0);
    case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default:
        return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) |
               (b(3) & 0x3F);
    }
}

const Cp936Table& BuiltInTable() {
    // A failed build throws and is tried again on the next reply.
    static const Cp936Table table = Cp936Table::Build("CP936");
    return table;
}

std::atomic<Cp936TableSource> currentSource{&BuiltInTable};

}  // namespace

Cp936Table Cp936Table::Build(const char* charset) {
    Converter toUtf8(charset);
    Cp936Table result;
    result.table_.assign(0x10000, 0);
    // The code page's characters are what its byte sequences decode to:
    // 0x80, and two bytes with a lead of 0x81-0xFE and a trail of 0x40-0xFE
    // other than 0x7F. One row of trail bytes is decoded at a time; a row
    // holding an unassigned sequence goes one by one.
    const auto keep = [&](std::string_view utf8) {
        for (std::size_t at = 0; at < utf8.size();) {
            std::size_t length = 0;
            const char32_t c = DecodeUtf8(utf8, at, length);
            if (c >= 0x80 && c < 0x10000) result.table_[c] = static_cast<char16_t>(c);
            at += length;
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

std::string Cp936View(std::string_view utf8) {
    const Cp936Table& table = currentSource.load()();
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        // Copy the ASCII run as it is; the code page holds ASCII unchanged.
        const std::size_t run = i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0x80) == 0) ++i;
        out.append(utf8.substr(run, i - run));
        if (i == utf8.size()) break;
        std::size_t length = 0;
        const char32_t c = DecodeUtf8(utf8, i, length);
        if (table.Holds(c))
            out.append(utf8.substr(i, length));
        else
            out += '?';
        i += length;
    }
    return out;
}

}  // namespace forex
