// The ordered catalogue of 319 currencies that both currency lists show.
// Positions are list indexes and matter: start-up and the quick buttons
// select entries by position.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace forex {

inline constexpr std::size_t kCatalogueSize = 319;
inline constexpr int kPosUsDollar = 3;
inline constexpr int kPosYuan = 58;
inline constexpr int kPosRouble = 237;

// Every entry: optional place and "，", the currency name, one blank, and the
// three-letter code in the entry's only pair of ASCII parentheses.
std::span<const std::string_view> CurrencyCatalogue();

}  // namespace forex
