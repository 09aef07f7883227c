#include "forex/TextSpan.h"

#include <optional>
#include <vector>

namespace forex {
namespace {

// Finds every non-overlapping occurrence of a pattern from the left, in
// linear time whatever the pattern (Knuth-Morris-Pratt), calling
// onMatch(position) for each.
template <class OnMatch>
void ForEachOccurrence(std::string_view text, std::string_view pattern, OnMatch onMatch) {
    const std::size_t m = pattern.size();
    if (m == 0 || text.size() < m) return;
    std::vector<std::size_t> border(m, 0);
    for (std::size_t i = 1, k = 0; i < m; ++i) {
        while (k > 0 && pattern[i] != pattern[k]) k = border[k - 1];
        if (pattern[i] == pattern[k]) ++k;
        border[i] = k;
    }
    std::size_t k = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        while (k > 0 && text[i] != pattern[k]) k = border[k - 1];
        if (text[i] == pattern[k]) ++k;
        if (k == m) {
            onMatch(i + 1 - m);
            k = 0;  // scanning goes on right after the occurrence
        }
    }
}

// Rebuilds the text with each occurrence replaced, copying every byte once.
std::string Substitute(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    ForEachOccurrence(text, from, [&](std::size_t at) {
        out.append(text.substr(copied, at - copied));
        out.append(to);
        copied = at + from.size();
    });
    out.append(text.substr(copied));
    return out;
}

struct Markers {
    std::size_t start;  // where the start marker begins
    std::size_t end;    // where the end marker begins
};

std::optional<Markers> FindMarkers(std::string_view text, std::string_view startMarker,
                                   std::string_view endMarker) {
    if (startMarker.empty() || endMarker.empty()) return std::nullopt;
    const std::size_t p = text.find(startMarker);
    if (p == std::string_view::npos) return std::nullopt;
    // The tail starts one byte after the start marker begins; in valid UTF-8
    // no marker can begin inside the start marker's first character.
    const std::size_t e = text.find(endMarker, p + 1);
    if (e == std::string_view::npos) return std::nullopt;
    return Markers{p, e};
}

}  // namespace

std::string ExtractBetween(std::string_view text, std::string_view startMarker,
                           std::string_view endMarker) {
    const auto found = FindMarkers(text, startMarker, endMarker);
    if (!found) return {};
    const std::size_t from = found->start + startMarker.size();
    if (found->end <= from) return {};
    return std::string(text.substr(from, found->end - from));
}

std::string RemoveSpan(std::string_view text, std::string_view startMarker,
                       std::string_view endMarker) {
    const auto found = FindMarkers(text, startMarker, endMarker);
    if (!found) return std::string(text);
    return Substitute(text, text.substr(found->start, found->end - found->start), {});
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    return Substitute(text, from, to);
}

}  // namespace forex
