#include "forex/ResultPage.h"

#include "forex/TextCodec.h"
#include "forex/Rewrite.h"
#include "forex/TextSpan.h"

#include <algorithm>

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
    RewriteChain chain(rewrites);
    std::string text;
    text.reserve(cut.size() + cut.size() / 16 + 64);  // the rewrites grow the text little
    // The code-page view is made a block at a time, each cut between
    // characters, and goes through the rewrites while the block is still in
    // the cache.
    std::string storage;
    std::size_t at = 0;
    while (at < cut.size()) {
        const std::size_t next = Utf8CutBefore(cut, std::min(cut.size(), at + kRewriteBlockBytes));
        const std::optional<std::string_view> view = Cp936ViewOfUtf8(cut.substr(at, next - at), storage);
        if (!view) return {};
        at = next;
        chain.Take(*view, at == cut.size(), text);
    }
    return text;
}

}  // namespace forex
