// The calculator's number texts and its two arithmetic failures.
//
// Values are doubles; work is done in long double (the x87 80-bit format) and
// rounded to double when stored. A store beyond the double range is an
// error, never an infinity.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace calc {

// "'<text>' is not a valid floating point value"
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(std::string_view text);
};

// "Floating point overflow"
class OverflowError : public std::runtime_error {
public:
    OverflowError();
};

// The general number format with 15 significant digits: fixed notation from
// 0.0001 up to (not including) 1E15, scientific notation otherwise; trailing
// zeros dropped; negative zero shows as "0". At most 22 characters for a
// one-character separator.
std::string FormatNumber(double value, std::string_view decimalSeparator);

// Reads an entry text: blanks, optional sign, digits, optionally the
// separator and digits (a lone separator reads as 0), optionally "E" with an
// optional sign and digits (none needed; reading stops once the exponent
// reaches 500), blanks. Throws ConversionError for any other text and
// OverflowError for a value beyond the double range.
double ParseNumber(std::string_view text, std::string_view decimalSeparator);

// Rounds an extended result to double, as every store does.
double StoreDouble(long double value);

}  // namespace calc
