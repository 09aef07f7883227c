#include "forex/TextSpan.h"

#include "forex/Rewrite.h"
#include "forex/Search.h"

#include <optional>

namespace forex {
namespace {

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

std::string_view PartBetween(std::string_view text, std::string_view startMarker,
                             std::string_view endMarker) {
    const auto found = FindMarkers(text, startMarker, endMarker);
    if (!found) return {};
    const std::size_t from = found->start + startMarker.size();
    if (found->end <= from) return {};
    return text.substr(from, found->end - from);
}

std::string ExtractBetween(std::string_view text, std::string_view startMarker,
                           std::string_view endMarker) {
    return std::string(PartBetween(text, startMarker, endMarker));
}

// One rewrite is a chain of one, with the whole text as one block.
std::string RemoveSpan(std::string_view text, std::string_view startMarker,
                       std::string_view endMarker) {
    const Rewrite removal{Rewrite::RemoveSpan, startMarker, endMarker};
    std::string out;
    RewriteInTurn(text, {&removal, 1}, out, text.size());
    return out;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    const Rewrite replacement{Rewrite::Replace, from, to};
    std::string out;
    RewriteInTurn(text, {&replacement, 1}, out, text.size());
    return out;
}

}  // namespace forex
