// ParseNumber on any text: a number, a conversion error or an overflow,
// nothing else; a number read is finite.
#include "calc/Numbers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the separator, as a locale would.
    const std::string_view separator = (data[0] & 1) ? "," : ".";
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        const double value = calc::ParseNumber(text, separator);
        if (!std::isfinite(value)) std::abort();
    } catch (const calc::ConversionError&) {
    } catch (const calc::OverflowError&) {
    }
    return 0;
}
