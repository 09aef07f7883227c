// Time per byte of the reply rewriting on the sample converter page, on
// ordinary pages of 1 and 4 MiB made from it (the result table repeated
// between the markers), and on pages of the same sizes whose removed spans
// are long:
//   LongSpan       the grey cell of the first table holds 7/32 of the page;
//   TwoLongSpans   the grey cell and the script link each hold 5/32 of it;
//   BlockLongSpan  every table's grey cell is 96 KiB, copies of the first one
//                  alternating with near copies that differ only in their
//                  last character.
// The goal: no shape takes more than twice the ordinary page's time per byte
// (the time_per_byte counter), which also shows the work is linear.
//
// The allocator is told to keep what is freed, so that each run reuses the
// memory of the run before: otherwise whether a run pays the kernel for
// fresh pages (a fault for every 4 KiB written) depends on the sizes glibc
// happened to see before, not on the rewriting, and on a virtual machine
// that cost alone can be most of the time.
//
//   build/bench/rewrite_bench --benchmark_counters_tabular=true
#include "forex/ConverterReply.h"
#include "support/TestData.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>

namespace {

constexpr char kGreyCellStart[] = "<td colspan=3 valign=middle align=center bgcolor=#f0f0f0";
constexpr char kScriptLinkStart[] = "<a href=\"java";

std::string SamplePage() { return ReadTestData("converter-page.html"); }

// The sample page cut around its result table.
struct PageParts {
    std::string head, table, tail;
};

PageParts SampleParts() {
    const std::string page = SamplePage();
    const std::string marker(forex::kResultMarker);
    const std::size_t first = page.find(marker) + marker.size();
    const std::size_t second = page.find(marker, first);
    return {page.substr(0, first), page.substr(first, second - first), page.substr(second)};
}

// Filler for a removed span: rate text with no end marker in it.
std::string Filler(std::size_t bytes, char last = '.') {
    static const std::string unit = "<font size=1>1 CNY = 4.45137 RUB &nbsp; 汇率</font>";
    std::string out;
    out.reserve(bytes + unit.size());
    while (out.size() + unit.size() < bytes) out += unit;
    out.resize(bytes - 1, '-');
    out += last;
    return out;
}

// The table with what follows the start marker of a removed span grown by
// `added`.
std::string Grown(std::string table, const char* startMarker, const std::string& added) {
    const std::size_t at = table.find(startMarker) + std::string(startMarker).size();
    table.insert(at, added);
    return table;
}

// The page with `first` as its first table and ordinary tables after it
// until the page has about `bytes` bytes.
std::string PageOfSize(std::size_t bytes, const std::string& first = "") {
    const PageParts p = SampleParts();
    std::string out = p.head + first;
    while (out.size() + p.table.size() + p.tail.size() < bytes) out += p.table;
    return out + p.tail;
}

std::string LongSpanPage(std::size_t bytes) {
    return PageOfSize(bytes, Grown(SampleParts().table, kGreyCellStart, Filler(bytes / 32 * 7)));
}

std::string TwoLongSpansPage(std::size_t bytes) {
    const std::string filler = Filler(bytes / 32 * 5);
    return PageOfSize(
        bytes, Grown(Grown(SampleParts().table, kGreyCellStart, filler), kScriptLinkStart, filler));
}

std::string BlockLongSpanPage(std::size_t bytes) {
    const PageParts p = SampleParts();
    const std::string copy = Grown(p.table, kGreyCellStart, Filler(96 << 10));
    const std::string nearCopy = Grown(p.table, kGreyCellStart, Filler(96 << 10, ','));
    std::string out = p.head;
    for (bool near = false; out.size() + copy.size() + p.tail.size() < bytes; near = !near)
        out += near ? nearCopy : copy;
    return out + p.tail;
}

void Rewrite(benchmark::State& state, const std::string& page) {
    for (auto _ : state) {
        std::string fragment = forex::RewriteResultPage(page, "www.xe.com", "xe.com");
        benchmark::DoNotOptimize(fragment);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
    state.counters["page_bytes"] = double(page.size());
    state.counters["time_per_byte"] =
        benchmark::Counter(double(page.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}

std::size_t MiB(const benchmark::State& state) { return std::size_t(state.range(0)) << 20; }

void BM_RewriteSamplePage(benchmark::State& state) { Rewrite(state, SamplePage()); }
void BM_RewritePageOfMiB(benchmark::State& state) { Rewrite(state, PageOfSize(MiB(state))); }
void BM_RewriteLongSpan(benchmark::State& state) { Rewrite(state, LongSpanPage(MiB(state))); }
void BM_RewriteTwoLongSpans(benchmark::State& state) {
    Rewrite(state, TwoLongSpansPage(MiB(state)));
}
void BM_RewriteBlockLongSpan(benchmark::State& state) {
    Rewrite(state, BlockLongSpanPage(MiB(state)));
}

BENCHMARK(BM_RewriteSamplePage);
BENCHMARK(BM_RewritePageOfMiB)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteLongSpan)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteTwoLongSpans)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteBlockLongSpan)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
