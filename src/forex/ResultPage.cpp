#include "forex/ResultPage.h"

#include "forex/TextCodec.h"
#include "forex/TextSpan.h"

namespace forex {

std::string RewriteResultPage(std::string_view body, std::string_view converterHost,
                              std::string_view converterDomain) {
    if (!IsValidUtf8(body)) return {};
    // The marker is ASCII without "?", which the code-page view keeps as it
    // is and never makes, so cutting first gives the same part and spares a
    // copy of the whole page.
    const std::string cut = ExtractBetween(body, kResultMarker, kResultMarker);
    if (cut.empty()) return {};
    std::string text = Cp936View(cut);

    // Each step writes into the other buffer, so a large page costs two
    // buffers however many steps there are.
    std::string other;
    const auto replace = [&](std::string_view from, std::string_view to) {
        ReplaceAllInto(text, from, to, other);
        text.swap(other);
    };
    const auto remove = [&](std::string_view start, std::string_view end) {
        RemoveSpanInto(text, start, end, other);
        text.swap(other);
    };

    // The result table fills the pane.
    replace(" width:745px", " width:100%; height:100%");
    replace(std::string(converterDomain) + "&nbsp;", "");
    replace("通用货币换算器", "Mirelko专用货币换算器");
    // Only the opening tag of the mid-market link goes; its text stays.
    replace("<a href=\"http://" + std::string(converterHost) +
                "/faq.htm#midmarket\" style=\"color:#000000\">",
            "");
    remove("<td colspan=3 valign=middle align=center bgcolor=#f0f0f0", " </td>");
    remove("<a href=\"java", "</NOSCRIPT>");
    return text;
}

}  // namespace forex
