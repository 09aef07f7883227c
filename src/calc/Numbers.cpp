#include "calc/Numbers.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace calc {

ConversionError::ConversionError(std::string_view text)
    : std::runtime_error("'" + std::string(text) + "' is not a valid floating point value") {}

OverflowError::OverflowError() : std::runtime_error("Floating point overflow") {}

double StoreDouble(long double value) {
    const double stored = static_cast<double>(value);
    if (std::isinf(stored) || std::isnan(stored)) throw OverflowError();
    return stored;
}

std::string FormatNumber(double value, std::string_view separator) {
    if (value == 0) return "0";  // either sign
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";

    // 18 significant digits, correctly rounded: d.ddddddddddddddddde±X.
    std::array<char, 40> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.17e", std::fabs(value));
    std::array<int, 18> digits{};
    digits[0] = buffer[0] - '0';
    for (int i = 1; i < 18; ++i) digits[i] = buffer[i + 1] - '0';
    int exponent = std::atoi(buffer.data() + 20) + 1;  // magnitude = 0.d1d2... × 10^exponent

    // Then 15: a 16th digit of 5 or more rounds up, and a carry may add a digit.
    int n = 15;
    if (digits[15] >= 5) {
        int i = 14;
        while (i >= 0 && digits[i] == 9) digits[i--] = 0;
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = 1;
            ++exponent;
        }
    }
    while (n > 1 && digits[n - 1] == 0) --n;

    std::string out = value < 0 ? "-" : "";
    if (exponent >= -3 && exponent <= 15) {
        if (exponent <= 0) {
            out += '0';
            out += separator;
            out.append(std::size_t(-exponent), '0');
            for (int i = 0; i < n; ++i) out += char('0' + digits[i]);
        } else {
            for (int i = 0; i < exponent; ++i) out += char('0' + (i < n ? digits[i] : 0));
            if (n > exponent) {
                out += separator;
                for (int i = exponent; i < n; ++i) out += char('0' + digits[i]);
            }
        }
    } else {
        out += char('0' + digits[0]);
        if (n > 1) {
            out += separator;
            for (int i = 1; i < n; ++i) out += char('0' + digits[i]);
        }
        out += 'E';
        out += std::to_string(exponent - 1);
    }
    return out;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The C locale for strtod_l, so the user's locale never changes a reading.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

}  // namespace

double ParseNumber(std::string_view text, std::string_view separator) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    const auto fail = [&]() -> double { throw ConversionError(text); };

    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    // The number rebuilt in the C form that strtod reads exactly.
    std::string normal = negative ? "-" : "";
    bool consumed = false;
    while (i < n && IsDigit(text[i])) {
        normal += text[i++];
        consumed = true;
    }
    if (!separator.empty() && text.substr(i, separator.size()) == separator) {
        i += separator.size();
        consumed = true;
        if (normal.empty() || normal == "-") normal += '0';  // a lone separator reads as 0
        normal += '.';
        while (i < n && IsDigit(text[i])) normal += text[i++];
    }
    if (!consumed) return fail();

    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        int exponent = 0;
        while (i < n && IsDigit(text[i]) && exponent < 500)
            exponent = exponent * 10 + (text[i++] - '0');
        normal += (negativeExponent ? "e-" : "e") + std::to_string(exponent);
    }
    while (i < n && text[i] == ' ') ++i;
    if (i != n) return fail();

    // strtod rounds to the nearest double, to a subnormal or 0 when the
    // value is too small, and to an infinity when it is too large.
    const double value = strtod_l(normal.c_str(), nullptr, CLocale());
    if (std::isinf(value)) throw OverflowError();
    return value;
}

}  // namespace calc
