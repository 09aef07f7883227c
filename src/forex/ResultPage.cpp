#include "forex/ResultPage.h"

#include "forex/TextCodec.h"
#include "forex/TextSpan.h"

namespace forex {

std::string RewriteResultPage(std::string_view body, std::string_view converterHost,
                              std::string_view converterDomain) try {
    if (!IsValidUtf8(body)) return {};
    std::string text = ExtractBetween(Cp936View(body), kResultMarker, kResultMarker);
    if (text.empty()) return {};

    // The result table fills the pane.
    text = ReplaceAll(text, " width:745px", " width:100%; height:100%");
    text = ReplaceAll(text, std::string(converterDomain) + "&nbsp;", "");
    text = ReplaceAll(text, "通用货币换算器", "Mirelko专用货币换算器");
    // Only the opening tag of the mid-market link goes; its text stays.
    const std::string midMarketLink = "<a href=\"http://" + std::string(converterHost) +
                                      "/faq.htm#midmarket\" style=\"color:#000000\">";
    text = ReplaceAll(text, midMarketLink, "");
    text = RemoveSpan(text, "<td colspan=3 valign=middle align=center bgcolor=#f0f0f0", " </td>");
    text = RemoveSpan(text, "<a href=\"java", "</NOSCRIPT>");
    return text;
} catch (...) {
    // Out of memory or a missing converter leaves no result to show.
    return {};
}

}  // namespace forex
