#include "forex/Quotation.h"

namespace forex {

std::string BuildQuotationAddress(std::string_view quotationHost, unsigned year, unsigned month,
                                  unsigned day) {
    // std::to_string of an unsigned is plain ASCII digits whatever the locale.
    const std::string date =
        std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
    std::string address = "http://";
    address += quotationHost;
    address += "/search/whpj/search.jsp?erectDate=" + date + "&nothing=" + date + "&pjname=0";
    return address;
}

}  // namespace forex
