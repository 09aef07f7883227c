// FormatNumber of any double: at most 22 characters, the same text with the
// separator swapped for another locale, and a text that reads back with
// ParseNumber to the double nearest to what its 15 digits stand for (beyond
// the largest double, that reading is the overflow error).
#include "calc/Numbers.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The value rounded to 18 and then, half up, to 15 significant digits, as a
// decimal text, worked out apart from FormatNumber.
std::string FifteenDigits(double value) {
    char eighteen[40];
    std::snprintf(eighteen, sizeof eighteen, "%.17e", std::fabs(value));
    std::string digits;
    for (const char* c = eighteen; *c != 'e'; ++c)
        if (*c >= '0' && *c <= '9') digits += *c;
    int exponent = std::atoi(std::strchr(eighteen, 'e') + 1);
    std::string kept = digits.substr(0, 15);
    if (digits[15] >= '5') {
        int i = 14;
        while (i >= 0 && kept[std::size_t(i)] == '9') kept[std::size_t(i--)] = '0';
        if (i >= 0) {
            ++kept[std::size_t(i)];
        } else {
            kept = "1" + kept.substr(1);
            ++exponent;
        }
    }
    return (value < 0 ? "-" : "") + kept.substr(0, 1) + "." + kept.substr(1) + "e" +
           std::to_string(exponent);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(double)) return 0;
    double value;
    std::memcpy(&value, data, sizeof value);
    if (!std::isfinite(value)) return 0;

    const std::string text = calc::FormatNumber(value, ".");
    if (text.size() > 22) std::abort();
    std::string comma = text;
    for (char& c : comma)
        if (c == '.') c = ',';
    if (calc::FormatNumber(value, ",") != comma) std::abort();

    if (value == 0) {
        if (text != "0") std::abort();
        return 0;
    }
    const double expected = std::strtod(FifteenDigits(value).c_str(), nullptr);
    try {
        if (calc::ParseNumber(text, ".") != expected) std::abort();
    } catch (const calc::OverflowError&) {
        if (!std::isinf(expected)) std::abort();
    }
    return 0;
}
