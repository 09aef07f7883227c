// The address of the bank's daily quotation search page for a date, and the
// date such an address asks for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace forex {

// "http://" host "/search/whpj/search.jsp?erectDate=Y-M-D&nothing=Y-M-D&pjname=0",
// numbers in plain ASCII digits without leading zeros.
std::string BuildQuotationAddress(std::string_view quotationHost, unsigned year, unsigned month,
                                  unsigned day);

struct QuotationDate {
    unsigned year, month, day;
    bool operator==(const QuotationDate&) const = default;
};

// The date of a quotation search page's address (its erectDate, written as
// BuildQuotationAddress writes it), or nothing for any other address.
std::optional<QuotationDate> QuotationDateOf(std::string_view address);

}  // namespace forex
