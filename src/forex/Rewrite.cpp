#include "forex/Rewrite.h"

#include "forex/Search.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace forex {
namespace {

// How many bytes at the start of a and b are the same; memcmp over a few
// bytes at a time, so that a long run of equal bytes is compared quickly.
std::size_t CommonPrefix(const char* a, const char* b, std::size_t n) {
    constexpr std::size_t kStride = 256;
    std::size_t same = 0;
    while (n - same >= kStride && std::memcmp(a + same, b + same, kStride) == 0) same += kStride;
    while (same < n && a[same] == b[same]) ++same;
    return same;
}

// Where the last `patternSize - 1` bytes of a text of `size` bytes begin: a
// match of the pattern may still start there when more text comes.
std::size_t UndecidedTail(std::size_t size, std::size_t patternSize) {
    return size - std::min(size, patternSize - 1);
}

}  // namespace

// One step of a chain: a replacement, or a span removal that becomes the
// removal of every copy of its span once the span is known. What the step has
// been given and cannot decide on yet waits in `held_`, behind what it has
// already passed on (`passed_` bytes, dropped on the next take).
class RewriteChain::Step {
public:
    explicit Step(const Rewrite& rewrite)
        : rewrite_(rewrite),
          // A missing marker: the text passes unchanged.
          ready_(rewrite.kind == Rewrite::Replace || rewrite.first.empty() ||
                 rewrite.second.empty()) {}

    // Takes the next piece of its input and returns what it can pass on,
    // valid until its next take; at the end it passes on all it holds.
    std::string_view Take(std::string_view piece, bool end) {
        // What was passed on goes; the rest moves to the front only once it
        // is no longer than what goes, so the moves stay linear in the text.
        if (passed_ > 0 && passed_ >= held_.size() - passed_) {
            held_.erase(0, passed_);
            passed_ = 0;
        }
        held_.append(piece);
        taken_ += piece.size();
        if (!ready_ && !FindSpan()) {
            if (!end) return {};
            ready_ = true;  // no span: everything passes unchanged
        }
        const std::string_view live = std::string_view(held_).substr(passed_);
        if (From().empty()) {
            passed_ = held_.size();
            return live;
        }
        out_.clear();
        std::size_t copied = 0;
        const auto cut = [&](std::size_t at, std::size_t length) {
            out_.append(live, copied, at - copied);
            out_.append(To());
            copied = at + length;
        };
        const std::size_t decided =
            byAnchor_ ? DecideByAnchor(live, end, cut) : Decide(live, 0, end, cut);
        passed_ += decided;
        if (copied == 0) return live.substr(0, decided);  // nothing cut: passed on as it came
        out_.append(live, copied, decided - copied);
        return out_;
    }

private:
    std::string_view From() const {
        return rewrite_.kind == Rewrite::Replace ? rewrite_.first : span_;
    }
    std::string_view To() const { return rewrite_.kind == Rewrite::Replace ? rewrite_.second : ""; }

    // Finds the copies of the pattern in `live` from `from` on, hands each to
    // `cut`, and returns how far the text is decided.
    template <class Cut>
    std::size_t Decide(std::string_view live, std::size_t from, bool end, Cut& cut) {
        const std::size_t m = From().size();
        // A search costs the pattern's length on top of the text it covers
        // (its set-up, and the undecided tail looked at again), so it waits
        // until that much new text has come: the work stays linear in the
        // text even for a pattern of many blocks.
        if (!end && live.size() - from < 2 * m) return from;
        std::size_t copied = from;
        ScanOccurrences(live, From(), from, [&](std::size_t at) {
            cut(at, m);
            copied = at + m;
            return true;
        });
        // Every place before the last m-1 bytes has been looked at; a copy
        // may still begin in those.
        return end ? live.size() : std::max(copied, UndecidedTail(live.size(), m));
    }

    // The same for a span, found by its first bytes: every copy begins with
    // them, and on a page they are rare, so the search seldom sets up for the
    // whole span. A copy in the making is compared as its text comes, and
    // held from its first byte; `checked_` says how much of it matched.
    template <class Cut>
    std::size_t DecideByAnchor(std::string_view live, bool end, Cut& cut) {
        const std::size_t m = span_.size();
        const std::string_view anchor = std::string_view(span_).substr(0, rewrite_.first.size());
        const std::size_t checked = std::exchange(checked_, 0);
        std::size_t from = 0;
        for (;;) {
            const std::size_t at = Find(live, anchor, from);
            if (at == std::string_view::npos)
                return end ? live.size()
                           : std::max(from, UndecidedTail(live.size(), anchor.size()));
            const std::size_t have = std::min(m, live.size() - at);
            if (have < m && end) return live.size();  // no copy fits in what is left
            std::size_t same = at == 0 ? checked : 0;
            const std::size_t matched =
                CommonPrefix(live.data() + at + same, span_.data() + same, have - same);
            same += matched;
            compared_ += matched + 1;
            if (same == m) {
                cut(at, m);
                from = at + m;
                continue;
            }
            if (same == have) {
                checked_ = same;  // a copy, as far as the text goes
                return at;
            }
            from = at + 1;
            // Copies in the making that overlap one another (a span that
            // repeats its first bytes, in a text that repeats them too) would
            // compare the same text again and again: past a budget the plain
            // search takes over, linear whatever the text.
            if (compared_ > 2 * taken_ + m) {
                byAnchor_ = false;
                return Decide(live, from, end, cut);
            }
        }
    }

    // Looks for the span in what is held (nothing has been passed on yet),
    // going on from where the last look ended; true once it is known.
    bool FindSpan() {
        const std::string_view startMarker = rewrite_.first, endMarker = rewrite_.second;
        if (spanStart_ == std::string::npos) {
            spanStart_ = Find(held_, startMarker, lookedAt_);
            if (spanStart_ == std::string::npos) {
                lookedAt_ = UndecidedTail(held_.size(), startMarker.size());
                return false;
            }
            lookedAt_ = spanStart_ + 1;  // the end marker is looked for from here
        }
        const std::size_t spanEnd = Find(held_, endMarker, lookedAt_);
        if (spanEnd == std::string::npos) {
            lookedAt_ = std::max(lookedAt_, UndecidedTail(held_.size(), endMarker.size()));
            return false;
        }
        span_ = held_.substr(spanStart_, spanEnd - spanStart_);
        ready_ = byAnchor_ = true;
        return true;
    }

    Rewrite rewrite_;
    bool ready_;
    std::string span_;  // the span to remove, once found
    std::size_t spanStart_ = std::string::npos;
    std::size_t lookedAt_ = 0;
    bool byAnchor_ = false;
    std::size_t checked_ = 0;
    std::size_t taken_ = 0, compared_ = 0;  // bytes taken in, and compared against the span
    std::string held_, out_;
    std::size_t passed_ = 0;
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

}  // namespace forex
