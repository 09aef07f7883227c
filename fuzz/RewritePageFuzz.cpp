// RewriteResultPage on any reply body: it never throws, and what it gives
// the result pane is valid UTF-8.
#include "forex/ConverterReply.h"
#include "text/Utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    std::string fragment;
    try {
        fragment = forex::RewriteResultPage(body, "www.xe.com", "xe.com");
    } catch (...) {
        std::abort();
    }
    if (!text::IsValidUtf8(fragment)) std::abort();
    if (fragment.size() > body.size() * 2 + 64) std::abort();  // the rewrites grow it little
    return 0;
}
