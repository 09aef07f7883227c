#include "forex/ResultPage.h"

#include "forex/TextCodec.h"
#include "forex/TextSpan.h"

namespace forex {

std::string RewriteResultPage(std::string_view body, std::string_view converterHost,
                              std::string_view converterDomain) {
    const std::string_view cut = PartBetween(body, kResultMarker, kResultMarker);
    if (cut.empty()) return {};
    // The whole body must be well-formed UTF-8: around the cut it is checked
    // as it is, the cut itself while its code-page view is made. Both ends of
    // the cut touch the ASCII bytes of a marker, so the three parts are
    // well-formed exactly when the whole body is. (The marker has no "?",
    // which the view neither changes nor makes, so cutting before the view
    // gives the same part.)
    const std::size_t from = std::size_t(cut.data() - body.data());
    if (!IsValidUtf8(body.substr(0, from)) || !IsValidUtf8(body.substr(from + cut.size())))
        return {};
    std::string storage;
    const std::optional<std::string_view> view = Cp936ViewOfUtf8(cut, storage);
    if (!view) return {};

    // The rewrites stream through in one pass.
    const std::string domainSpace = std::string(converterDomain) + "&nbsp;";
    const std::string midMarketLink = "<a href=\"http://" + std::string(converterHost) +
                                      "/faq.htm#midmarket\" style=\"color:#000000\">";
    const Rewrite rewrites[] = {
        // The result table fills the pane.
        {Rewrite::Replace, " width:745px", " width:100%; height:100%"},
        {Rewrite::Replace, domainSpace, ""},
        {Rewrite::Replace, "通用货币换算器", "Mirelko专用货币换算器"},
        // Only the opening tag of the mid-market link goes; its text stays.
        {Rewrite::Replace, midMarketLink, ""},
        {Rewrite::RemoveSpan, "<td colspan=3 valign=middle align=center bgcolor=#f0f0f0", " </td>"},
        {Rewrite::RemoveSpan, "<a href=\"java", "</NOSCRIPT>"},
    };
    std::string text;
    text.reserve(view->size() + view->size() / 16 + 64);  // the rewrites grow the text little
    RewriteInTurn(*view, rewrites, text);
    return text;
}

}  // namespace forex
