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

std::optional<QuotationDate> QuotationDateOf(std::string_view address) {
    constexpr std::string_view kPage = "/search/whpj/search.jsp?";
    constexpr std::string_view kKey = "erectDate=";
    const std::size_t page = address.find(kPage);
    if (page == std::string_view::npos) return std::nullopt;
    std::string_view query = address.substr(page + kPage.size());
    query = query.substr(0, query.find('#'));
    // The key at the start of the query or after an "&".
    std::size_t at = 0;
    while (query.compare(at, kKey.size(), kKey) != 0) {
        at = query.find('&', at);
        if (at == std::string_view::npos) return std::nullopt;
        ++at;
    }
    std::string_view value = query.substr(at + kKey.size());
    value = value.substr(0, value.find('&'));
    // Y-M-D, each one to four plain digits.
    unsigned parts[3] = {};
    for (unsigned& part : parts) {
        std::size_t digits = 0;
        while (digits < value.size() && digits < 4 && value[digits] >= '0' && value[digits] <= '9')
            part = part * 10 + unsigned(value[digits++] - '0');
        if (digits == 0) return std::nullopt;
        value.remove_prefix(digits);
        if (&part != &parts[2]) {
            if (value.empty() || value.front() != '-') return std::nullopt;
            value.remove_prefix(1);
        }
    }
    if (!value.empty() || parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31)
        return std::nullopt;
    return QuotationDate{parts[0], parts[1], parts[2]};
}

}  // namespace forex
