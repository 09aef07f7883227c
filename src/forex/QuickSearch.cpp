#include "forex/QuickSearch.h"

namespace forex {
namespace {

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

}  // namespace

std::optional<std::size_t> FindEntry(std::span<const std::string_view> entries,
                                     std::string_view text) {
    if (text.empty()) return std::nullopt;
    const std::string wanted = AsciiUpper(text);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Byte search in valid UTF-8 only matches on whole characters.
        if (AsciiUpper(entries[i]).find(wanted) != std::string::npos) return i;
    }
    return std::nullopt;
}

}  // namespace forex
