#include "forex/TextSpan.h"

#include <cstring>
#include <optional>

namespace forex {
namespace {

// Where the pattern first occurs from `from` on, or npos. glibc's memmem is
// linear in the text it looks at, so a scan that goes on after each match
// stays linear in the whole text.
std::size_t Find(std::string_view text, std::string_view pattern, std::size_t from = 0) {
    if (pattern.empty() || from > text.size()) return std::string_view::npos;
    const void* hit =
        memmem(text.data() + from, text.size() - from, pattern.data(), pattern.size());
    return hit ? std::size_t(static_cast<const char*>(hit) - text.data()) : std::string_view::npos;
}

struct Markers {
    std::size_t start;  // where the start marker begins
    std::size_t end;    // where the end marker begins
};

std::optional<Markers> FindMarkers(std::string_view text, std::string_view startMarker,
                                   std::string_view endMarker) {
    if (startMarker.empty() || endMarker.empty()) return std::nullopt;
    const std::size_t p = Find(text, startMarker);
    if (p == std::string_view::npos) return std::nullopt;
    // The tail starts one byte after the start marker begins; in valid UTF-8
    // no marker can begin inside the start marker's first character.
    const std::size_t e = Find(text, endMarker, p + 1);
    if (e == std::string_view::npos) return std::nullopt;
    return Markers{p, e};
}

}  // namespace

std::string_view ExtractBetween(std::string_view text, std::string_view startMarker,
                                std::string_view endMarker) {
    const auto found = FindMarkers(text, startMarker, endMarker);
    if (!found) return {};
    const std::size_t from = found->start + startMarker.size();
    if (found->end <= from) return {};
    return text.substr(from, found->end - from);
}

std::string RemoveSpan(std::string_view text, std::string_view startMarker,
                       std::string_view endMarker) {
    const auto found = FindMarkers(text, startMarker, endMarker);
    if (!found) return std::string(text);
    return ReplaceAll(text, text.substr(found->start, found->end - found->start), "");
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t at; (at = Find(text, from, copied)) != std::string_view::npos;
         copied = at + from.size()) {
        out.append(text, copied, at - copied);
        out.append(to);
    }
    out.append(text, copied);
    return out;
}

}  // namespace forex
