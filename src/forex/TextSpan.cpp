#include "forex/TextSpan.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace forex {
namespace {

// Calls onMatch(position) for non-overlapping occurrences of a pattern,
// found from the left from `from` on, until it returns false; the scan goes
// on right after each occurrence. glibc's memmem is linear whatever the
// pattern (a Horspool search on pairs of bytes up to 256 bytes, Two-Way
// beyond), so the whole scan is linear in the text.
template <class OnMatch>
void ScanOccurrences(std::string_view text, std::string_view pattern, std::size_t from,
                     OnMatch onMatch) {
    const std::size_t m = pattern.size();
    if (m == 0) return;
    while (from <= text.size() && text.size() - from >= m) {
        const void* hit = memmem(text.data() + from, text.size() - from, pattern.data(), m);
        if (!hit) return;
        const auto at = std::size_t(static_cast<const char*>(hit) - text.data());
        if (!onMatch(at)) return;
        from = at + m;
    }
}

std::size_t Find(std::string_view text, std::string_view pattern, std::size_t from = 0) {
    std::size_t found = std::string_view::npos;
    ScanOccurrences(text, pattern, from, [&](std::size_t at) {
        found = at;
        return false;
    });
    return found;
}

struct Markers {
    std::size_t start;  // where the start marker begins
    std::size_t end;    // where the end marker begins
};

std::optional<Markers> FindMarkers(std::string_view text, std::string_view startMarker,
                                   std::string_view endMarker) {
    if (startMarker.empty() || endMarker.empty()) return std::nullopt;
    const std::size_t p = Find(text, startMarker);
    if (p == std::string_view::npos) return std::nullopt;
    // The tail starts one byte after the start marker begins; in valid UTF-8
    // no marker can begin inside the start marker's first character.
    const std::size_t e = Find(text, endMarker, p + 1);
    if (e == std::string_view::npos) return std::nullopt;
    return Markers{p, e};
}

}  // namespace

std::string_view PartBetween(std::string_view text, std::string_view startMarker,
                             std::string_view endMarker) {
    const auto found = FindMarkers(text, startMarker, endMarker);
    if (!found) return {};
    const std::size_t from = found->start + startMarker.size();
    if (found->end <= from) return {};
    return text.substr(from, found->end - from);
}

std::string ExtractBetween(std::string_view text, std::string_view startMarker,
                           std::string_view endMarker) {
    return std::string(PartBetween(text, startMarker, endMarker));
}

// One step of a chain: a replacement, or a span removal that becomes the
// replacement of its span by nothing once the span is known. What a step has
// been given and cannot yet decide on waits in `held`.
class RewriteChain::Step {
public:
    explicit Step(const Rewrite& rewrite) : rewrite_(rewrite) {
        if (rewrite_.kind == Rewrite::Replace) {
            from_ = rewrite_.first;
            to_ = rewrite_.second;
            ready_ = true;
        } else if (rewrite_.first.empty() || rewrite_.second.empty()) {
            ready_ = true;  // a missing marker: the text passes unchanged
        }
    }

    // Takes the next piece of its input and returns what it can pass on;
    // at the end it passes on all it holds.
    std::string_view Take(std::string_view piece, bool end) {
        held_.append(piece);
        if (!ready_ && !FindSpan()) {
            if (!end) return {};
            ready_ = true;  // no span: everything passes unchanged
        }
        const std::size_t m = from_.size();
        if (m == 0) {
            out_.swap(held_);
            held_.clear();
            return out_;
        }
        out_.clear();
        std::size_t copied = 0;
        ScanOccurrences(held_, from_, 0, [&](std::size_t at) {
            out_.append(held_, copied, at - copied);
            out_.append(to_);
            copied = at + m;
            return true;
        });
        // Every place before the last m-1 bytes has been looked at; a match
        // may still begin in those.
        const std::size_t size = held_.size();
        const std::size_t decided = end ? size : std::max(copied, size - std::min(size, m - 1));
        out_.append(held_, copied, decided - copied);
        held_.erase(0, decided);
        return out_;
    }

private:
    // Looks for the span in what is held, going on from where the last look
    // ended; true once it is known.
    bool FindSpan() {
        const std::string_view startMarker = rewrite_.first, endMarker = rewrite_.second;
        if (spanStart_ == std::string::npos) {
            spanStart_ = Find(held_, startMarker, lookedAt_);
            if (spanStart_ == std::string::npos) {
                lookedAt_ = held_.size() - std::min(held_.size(), startMarker.size() - 1);
                return false;
            }
            lookedAt_ = spanStart_ + 1;  // the end marker is looked for from here
        }
        const std::size_t spanEnd = Find(held_, endMarker, lookedAt_);
        if (spanEnd == std::string::npos) {
            lookedAt_ = std::max(lookedAt_, held_.size() - std::min(held_.size(), endMarker.size() - 1));
            return false;
        }
        span_ = held_.substr(spanStart_, spanEnd - spanStart_);
        from_ = span_;
        ready_ = true;
        return true;
    }

    Rewrite rewrite_;
    bool ready_ = false;
    std::string_view from_, to_;
    std::string span_;  // the span to remove, once found
    std::size_t spanStart_ = std::string::npos;
    std::size_t lookedAt_ = 0;
    std::string held_, out_;
};

RewriteChain::RewriteChain(std::span<const Rewrite> rewrites)
    : steps_(rewrites.begin(), rewrites.end()) {}

RewriteChain::~RewriteChain() = default;

void RewriteChain::Take(std::string_view piece, bool end, std::string& out) {
    for (Step& step : steps_) piece = step.Take(piece, end);
    out.append(piece);
}

void RewriteInTurn(std::string_view text, std::span<const Rewrite> rewrites, std::string& out,
                   std::size_t blockSize) {
    RewriteChain chain(rewrites);
    out.clear();
    blockSize = std::max<std::size_t>(blockSize, 1);
    std::size_t at = 0;
    do {
        const std::string_view block = text.substr(at, blockSize);
        at += block.size();
        chain.Take(block, at >= text.size(), out);
    } while (at < text.size());
}

// One rewrite is a chain of one, with the whole text as one block.
std::string RemoveSpan(std::string_view text, std::string_view startMarker,
                       std::string_view endMarker) {
    const Rewrite removal{Rewrite::RemoveSpan, startMarker, endMarker};
    std::string out;
    RewriteInTurn(text, {&removal, 1}, out, text.size());
    return out;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    const Rewrite replacement{Rewrite::Replace, from, to};
    std::string out;
    RewriteInTurn(text, {&replacement, 1}, out, text.size());
    return out;
}

}  // namespace forex
