// ExtractBetween and RemoveSpan on any text and markers: results never
// longer than the text, ExtractBetween's a piece of it, RemoveSpan leaves
// the text whole when the markers are not found and otherwise agrees with a
// plain search; ReplaceAll agrees with a plain left-to-right scan.
#include "forex/TextSpan.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // text \0 start \0 end
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t a = input.find('\0');
    if (a == std::string_view::npos) return 0;
    const std::size_t b = input.find('\0', a + 1);
    if (b == std::string_view::npos) return 0;
    const std::string_view text = input.substr(0, a);
    const std::string_view start = input.substr(a + 1, b - a - 1);
    const std::string_view end = input.substr(b + 1);

    const std::string_view extracted = forex::ExtractBetween(text, start, end);
    if (extracted.size() > text.size()) std::abort();
    if (!extracted.empty() && text.find(extracted) == std::string_view::npos) std::abort();

    const std::string removed = forex::RemoveSpan(text, start, end);
    if (removed.size() > text.size()) std::abort();
    const bool found = !start.empty() && !end.empty() &&
                       text.find(start) != std::string_view::npos &&
                       text.find(end, text.find(start) + 1) != std::string_view::npos;
    if (!found && removed != text) std::abort();

    // Replacement against a naive scan of the same pattern.
    if (!start.empty()) {
        std::string naive;
        for (std::size_t i = 0; i < text.size();) {
            if (text.substr(i, start.size()) == start) {
                naive += end;
                i += start.size();
            } else {
                naive += text[i++];
            }
        }
        if (forex::ReplaceAll(text, start, end) != naive) std::abort();
    }

    // The span removal against a plain search for the span's copies.
    if (found) {
        const std::size_t s = text.find(start), e = text.find(end, s + 1);
        const std::string_view span = text.substr(s, e - s);
        std::string plain;
        std::size_t at = 0;
        for (std::size_t hit; (hit = text.find(span, at)) != std::string_view::npos;
             at = hit + span.size())
            plain.append(text.substr(at, hit - at));
        plain.append(text.substr(at));
        if (removed != plain) std::abort();
    }
    return 0;
}
