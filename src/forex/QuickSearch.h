// Quick search over a currency list: the first entry from the top that
// contains the typed text, with the ASCII letters compared without case.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace forex {

// Position of the first entry containing `text` (UTF-8), comparing after
// upper-casing a-z only; nothing for an empty text or when no entry has it.
std::optional<std::size_t> FindEntry(std::span<const std::string_view> entries,
                                     std::string_view text);

}  // namespace forex
