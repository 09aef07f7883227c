#include "forex/ConverterReply.h"

#include "forex/TextCodec.h"
#include "forex/TextSpan.h"
#include "text/Utf8.h"

namespace forex {

std::string RewriteResultPage(std::string_view body, std::string_view converterHost,
                              std::string_view converterDomain) {
    if (!text::IsValidUtf8(body)) return {};
    // The markers are ASCII without "?", which the view neither changes nor
    // makes: cutting before the view gives the same part, and less to convert.
    const std::string_view cut = ExtractBetween(body, kResultMarker, kResultMarker);
    if (cut.empty()) return {};
    std::string text = Cp936View(cut);
    // The result table fills the pane.
    text = ReplaceAll(text, " width:745px", " width:100%; height:100%");
    text = ReplaceAll(text, std::string(converterDomain) + "&nbsp;", "");
    text = ReplaceAll(text, "通用货币换算器", "Mirelko专用货币换算器");
    // Only the opening tag of the mid-market link goes; its text stays.
    text = ReplaceAll(text,
                      "<a href=\"http://" + std::string(converterHost) +
                          "/faq.htm#midmarket\" style=\"color:#000000\">",
                      "");
    text = RemoveSpan(text, "<td colspan=3 valign=middle align=center bgcolor=#f0f0f0", " </td>");
    text = RemoveSpan(text, "<a href=\"java", "</NOSCRIPT>");
    return text;
}

}  // namespace forex
