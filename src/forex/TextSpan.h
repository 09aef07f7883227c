// Marker-based text operations on UTF-8 text. Searching bytes of valid UTF-8
// never matches inside a character, so these work on bytes and still find
// whole characters. All of them run in time linear in the text.
#pragma once

#include <string>
#include <string_view>

namespace forex {

// What lies between the first start marker and the first end marker found
// from one character after the start marker's first character, as a view
// into the text. Empty when a marker is missing or empty, or when the end
// marker begins inside the start marker or right after it.
std::string_view ExtractBetween(std::string_view text, std::string_view startMarker,
                                std::string_view endMarker);

// Takes the span from the first start marker up to (not including) the end
// marker found as ExtractBetween finds it, and removes every copy of that
// span, scanning on after each removal. A missing or empty marker leaves the
// text unchanged.
std::string RemoveSpan(std::string_view text, std::string_view startMarker,
                       std::string_view endMarker);

// Every occurrence of `from`, found from the left without overlapping, is
// replaced by `to`. An empty `from` changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace forex
