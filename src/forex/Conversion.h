// The conversion request: the code of a catalogue entry, and the address
// asked of the converter service.
#pragma once

#include <string>
#include <string_view>

namespace forex {

// The three letters between the entry's ASCII parentheses.
std::string EntryCode(std::string_view entry);

// Every byte but A-Z a-z 0-9 - . _ ~ as %XX, so that whatever is typed
// reaches the service as one query value.
std::string PercentEncode(std::string_view text);

// "http://" host "/ucc/convert.cgi?template=zh&Amount=" amount "&From=" from "&To=" to,
// with the amount percent-encoded.
std::string BuildConversionAddress(std::string_view converterHost, std::string_view amount,
                                   std::string_view sourceCode, std::string_view targetCode);

}  // namespace forex
