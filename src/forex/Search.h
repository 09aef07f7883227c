// The byte search that the marker helpers and the rewrites share: every
// occurrence of a pattern from the left, or the first one, in text that is
// valid UTF-8 (so a match never starts inside a character).
#pragma once

#include <cstring>
#include <string_view>

namespace forex {

// Calls onMatch(position) for non-overlapping occurrences of a pattern,
// found from the left from `from` on, until it returns false; the scan goes
// on right after each occurrence. glibc's memmem is linear in the text for a
// given pattern (a Horspool search on pairs of bytes up to 256 bytes,
// Two-Way beyond), but each call first sets up for the whole pattern.
template <class OnMatch>
inline void ScanOccurrences(std::string_view text, std::string_view pattern, std::size_t from,
                     OnMatch onMatch) {
    const std::size_t m = pattern.size();
    if (m == 0) return;
    while (from <= text.size() && text.size() - from >= m) {
        const void* hit = memmem(text.data() + from, text.size() - from, pattern.data(), m);
        if (!hit) return;
        const auto at = std::size_t(static_cast<const char*>(hit) - text.data());
        if (!onMatch(at)) return;
        from = at + m;
    }
}

// Where the pattern first occurs from `from` on, or npos.
inline std::size_t Find(std::string_view text, std::string_view pattern, std::size_t from = 0) {
    std::size_t found = std::string_view::npos;
    ScanOccurrences(text, pattern, from, [&](std::size_t at) {
        found = at;
        return false;
    });
    return found;
}

}  // namespace forex
