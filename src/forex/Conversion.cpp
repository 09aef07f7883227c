/*
 * Turns an amount and two catalogue entries into a request to the converter service and returns
 * the reply as a fragment. ConvertAmount drives the other functions: it takes the code from both
 * entries, builds the address around the encoded amount, fetches it and rewrites the page.
 */
#include "forex/Conversion.h"

#include "forex/ConverterReply.h"
#include "forex/TextSpan.h"

namespace forex {

std::string EntryCode(std::string_view entry) {
    return std::string(ExtractBetween(entry, "(", ")"));
}

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        // Unsigned, because a negative char shifted right would index outside kHex. Bytes are
        // encoded one by one, so a UTF-8 é becomes %C3%A9.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                byte == '_' || byte == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string BuildConversionAddress(std::string_view converterHost, std::string_view amount,
                                   std::string_view sourceCode, std::string_view targetCode) {
    std::string address = "http://";
    address += converterHost;
    address += "/ucc/convert.cgi?template=zh&Amount=";
    // Only the amount is encoded, "1,5" becoming "1%2C5"; the host and both codes go in unchanged
    // and must already suit an address.
    address += PercentEncode(amount);
    address += "&From=";
    address += sourceCode;
    address += "&To=";
    address += targetCode;
    return address;
}

std::string ConvertAmount(HttpClient& client, const Settings& settings, std::string_view amount,
                          std::string_view sourceEntry, std::string_view targetEntry,
                          const StopFlag* stop) {
    const std::string address = BuildConversionAddress(
        settings.ConverterHost, amount, EntryCode(sourceEntry), EntryCode(targetEntry));
    const std::string body = client.Get(address, stop);
    std::string fragment =
        RewriteResultPage(body, settings.ConverterHost, settings.ConverterDomain);
    // An empty fragment counts as no result, so a caller that gets a string back has something to
    // show.
    if (fragment.empty()) throw NoResultError();
    return fragment;
}

}  // namespace forex
