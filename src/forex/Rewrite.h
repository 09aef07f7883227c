// Rewrites of a text (replacements of fixed texts, removals of a span found
// by its markers) applied one after another as the text streams through
// them a block at a time: what the result page does with the converter's
// reply, and what ReplaceAll and RemoveSpan do as chains of one.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace forex {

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

    std::vector<Step> steps_;
};

}  // namespace forex
