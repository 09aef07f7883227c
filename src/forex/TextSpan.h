// Marker-based text operations on UTF-8 text. Searching bytes of valid UTF-8
// never matches inside a character, so these work on bytes and still find
// whole characters. All of them run in time linear in the text.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace forex {

// What lies between the first start marker and the first end marker found
// from one character after the start marker's first character. Empty when a
// marker is missing or empty, or when the end marker begins inside the start
// marker or right after it.
std::string ExtractBetween(std::string_view text, std::string_view startMarker,
                           std::string_view endMarker);
// The same part, as a view into the text.
std::string_view PartBetween(std::string_view text, std::string_view startMarker,
                             std::string_view endMarker);

// Takes the span from the first start marker up to (not including) the end
// marker found as ExtractBetween finds it, and removes every copy of that
// span, scanning on after each removal. A missing or empty marker leaves the
// text unchanged.
std::string RemoveSpan(std::string_view text, std::string_view startMarker,
                       std::string_view endMarker);

// Every occurrence of `from`, found from the left without overlapping, is
// replaced by `to`. An empty `from` changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// How much text the rewrites take at a time.
inline constexpr std::size_t kRewriteBlockBytes = 64 * 1024;

// Several rewrites, each applied to the result of the one before, as
// ReplaceAll and RemoveSpan one after another would; the text streams through
// all of them a block at a time, so a large text is read once and `out`
// written once. The work is linear in the text whatever its shape: a span
// removal holds back only what may still begin a copy of its span, and looks
// at each part of the text a bounded number of times, however long the span.
// The texts a rewrite names must outlive the call.
struct Rewrite {
    enum Kind { Replace, RemoveSpan } kind;
    std::string_view first, second;  // from and to, or the start and end markers
};
void RewriteInTurn(std::string_view text, std::span<const Rewrite> rewrites, std::string& out,
                   std::size_t blockSize = kRewriteBlockBytes);

// The same rewrites for a text that comes piece by piece: what reaches `out`
// is the same however the text is cut.
class RewriteChain {
public:
    explicit RewriteChain(std::span<const Rewrite> rewrites);
    ~RewriteChain();
    RewriteChain(const RewriteChain&) = delete;
    RewriteChain& operator=(const RewriteChain&) = delete;

    // Takes the next piece and appends to `out` what is decided; `end` comes
    // with the last piece, after which the chain is spent.
    void Take(std::string_view piece, bool end, std::string& out);

private:
    class Step;
    // Hands a piece to one step and what it passes on to the steps after it.
    void Feed(std::size_t step, std::string_view piece, bool end, std::string& out);

    std::vector<Step> steps_;
};

}  // namespace forex
