// Turns the converter service's reply page into the fragment the result pane
// shows: decode, take the code-page-936 view, cut between the first two
// marker comments, rewrite a few fixed texts and strip two spans.
#pragma once

#include <string>
#include <string_view>

namespace forex {

inline constexpr std::string_view kResultMarker = "<!---------->";

// The empty text stands for "no result": a body that is not well-formed
// UTF-8, or a page without two marker comments or with nothing between them.
// Anything else that goes wrong is an error of its own, never "no result":
// CodePageError when the code page's table cannot be had, std::bad_alloc.
std::string RewriteResultPage(std::string_view body, std::string_view converterHost,
                              std::string_view converterDomain);

}  // namespace forex
