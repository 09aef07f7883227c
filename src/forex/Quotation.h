// The address of the bank's daily quotation search page for a date.
#pragma once

#include <string>
#include <string_view>

namespace forex {

// "http://" host "/search/whpj/search.jsp?erectDate=Y-M-D&nothing=Y-M-D&pjname=0",
// numbers in plain ASCII digits without leading zeros.
std::string BuildQuotationAddress(std::string_view quotationHost, unsigned year, unsigned month,
                                  unsigned day);

}  // namespace forex
