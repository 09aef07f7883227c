// Turns the converter service's reply page into the fragment the result pane
// shows: decode, take the code-page-936 view, cut between the first two
// marker comments, rewrite a few fixed texts and strip two spans.
#pragma once

#include <string>
#include <string_view>

namespace forex {

inline constexpr std::string_view kResultMarker = "<!---------->";

// Never throws. The empty text stands for "no result": a body that is not
// well-formed UTF-8, or a page without two marker comments.
std::string RewriteResultPage(std::string_view body, std::string_view converterHost,
                              std::string_view converterDomain);

}  // namespace forex
