// The conversion request: the code of a catalogue entry, the address asked
// of the converter service, and the whole conversion from the window's
// inputs to the result pane's fragment, free of any window.
#pragma once

#include "forex/HttpClient.h"
#include "forex/Settings.h"

#include <stdexcept>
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

// The converter's reply holds no result to show.
class NoResultError : public std::runtime_error {
public:
    NoResultError() : std::runtime_error("换算服务的回复中没有找到换算结果") {}
};

// One conversion: the address, the GET (given up through `stop`) and the
// reply rewritten into the result pane's fragment. Throws what the client
// throws, CodePageError, and NoResultError for a reply without a result
// rather than blanking the pane without a word.
std::string ConvertAmount(HttpClient& client, const Settings& settings, std::string_view amount,
                          std::string_view sourceEntry, std::string_view targetEntry,
                          const StopFlag* stop = nullptr);

}  // namespace forex
