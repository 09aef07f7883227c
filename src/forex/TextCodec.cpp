#include "forex/TextCodec.h"

#include "text/Utf8.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>

namespace forex {
namespace {

std::atomic<const char*> cp936Charset{"CP936"};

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
                const std::size_t skip = text::Utf8SequenceLength(std::string_view(in, inLeft));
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

std::string Cp936View(std::string_view utf8) {
    const char* charset = cp936Charset.load();
    // Every character the code page holds comes back as it was: glibc's
    // tables for it map both ways.
    const std::string inCodePage = Conversion(charset, "UTF-8").Convert(utf8);
    return Conversion("UTF-8", charset).Convert(inCodePage);
}

const char* SwapCp936Charset(const char* charset) { return cp936Charset.exchange(charset); }

}  // namespace forex
