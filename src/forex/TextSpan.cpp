#include "forex/TextSpan.h"

#include <array>
#include <optional>
#include <vector>

namespace forex {
namespace {

// Patterns up to this length are searched with Boyer-Moore-Horspool, which
// skips ahead by up to the pattern's length and is at most this many times
// linear; longer ones (a span taken from the text can be any length) use
// Knuth-Morris-Pratt, linear whatever the pattern.
constexpr std::size_t kShortPattern = 64;

// Calls onMatch(position) for non-overlapping occurrences of a pattern,
// found from the left from `from` on, until it returns false; the scan goes
// on right after each occurrence.
template <class OnMatch>
void ScanOccurrences(std::string_view text, std::string_view pattern, std::size_t from,
                     OnMatch onMatch) {
    const std::size_t m = pattern.size();
    if (m == 0 || from > text.size() || text.size() - from < m) return;
    if (m <= kShortPattern) {
        std::array<std::size_t, 256> skip;
        skip.fill(m);
        for (std::size_t i = 0; i + 1 < m; ++i) skip[static_cast<unsigned char>(pattern[i])] = m - 1 - i;
        const char last = pattern[m - 1];
        std::size_t at = from;
        while (at + m <= text.size()) {
            const char c = text[at + m - 1];
            if (c == last && text.compare(at, m - 1, pattern, 0, m - 1) == 0) {
                if (!onMatch(at)) return;
                at += m;
            } else {
                at += skip[static_cast<unsigned char>(c)];
            }
        }
        return;
    }
    std::vector<std::size_t> border(m, 0);
    for (std::size_t i = 1, k = 0; i < m; ++i) {
        while (k > 0 && pattern[i] != pattern[k]) k = border[k - 1];
        if (pattern[i] == pattern[k]) ++k;
        border[i] = k;
    }
    std::size_t k = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        while (k > 0 && text[i] != pattern[k]) k = border[k - 1];
        if (text[i] == pattern[k]) ++k;
        if (k == m) {
            if (!onMatch(i + 1 - m)) return;
            k = 0;
        }
    }
}

std::size_t Find(std::string_view text, std::string_view pattern, std::size_t from = 0) {
    std::size_t found = std::string_view::npos;
    ScanOccurrences(text, pattern, from, [&](std::size_t at) {
        found = at;
        return false;
    });
    return found;
}

// Rebuilds the text with each occurrence replaced, copying every byte once.
void Substitute(std::string_view text, std::string_view from, std::string_view to,
                std::string& out) {
    out.clear();
    std::size_t size = text.size();
    if (to.size() > from.size()) {
        // Growing text: count first, so the buffer is sized once.
        ScanOccurrences(text, from, 0, [&](std::size_t) {
            size += to.size() - from.size();
            return true;
        });
    }
    out.reserve(size);
    std::size_t copied = 0;
    ScanOccurrences(text, from, 0, [&](std::size_t at) {
        out.append(text.substr(copied, at - copied));
        out.append(to);
        copied = at + from.size();
        return true;
    });
    out.append(text.substr(copied));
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

std::string ExtractBetween(std::string_view text, std::string_view startMarker,
                           std::string_view endMarker) {
    const auto found = FindMarkers(text, startMarker, endMarker);
    if (!found) return {};
    const std::size_t from = found->start + startMarker.size();
    if (found->end <= from) return {};
    return std::string(text.substr(from, found->end - from));
}

void RemoveSpanInto(std::string_view text, std::string_view startMarker,
                    std::string_view endMarker, std::string& out) {
    const auto found = FindMarkers(text, startMarker, endMarker);
    if (!found) {
        out.assign(text);
        return;
    }
    Substitute(text, text.substr(found->start, found->end - found->start), {}, out);
}

void ReplaceAllInto(std::string_view text, std::string_view from, std::string_view to,
                    std::string& out) {
    Substitute(text, from, to, out);
}

std::string RemoveSpan(std::string_view text, std::string_view startMarker,
                       std::string_view endMarker) {
    std::string out;
    RemoveSpanInto(text, startMarker, endMarker, out);
    return out;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    ReplaceAllInto(text, from, to, out);
    return out;
}

}  // namespace forex
