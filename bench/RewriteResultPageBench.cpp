// Throughput of the reply rewriting on the sample converter page and on
// pages of 1 to 64 MiB made from it (the result table repeated between the
// markers). Linear work shows as equal MB/s at every size; pages of 4 MiB and
// up pay the kernel for fresh memory on each run, and smaller ones reuse it.
//
//   build/bench/rewrite_bench --benchmark_counters_tabular=true
#include "forex/ResultPage.h"
#include "support/TestData.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string SamplePage() { return ReadTestData("converter-page.html"); }

// The sample page with its result table repeated until the page has about
// `bytes` bytes.
std::string PageOfSize(std::size_t bytes) {
    const std::string page = SamplePage();
    const std::string marker(forex::kResultMarker);
    const std::size_t first = page.find(marker) + marker.size();
    const std::size_t second = page.find(marker, first);
    const std::string head = page.substr(0, first);
    const std::string table = page.substr(first, second - first);
    const std::string tail = page.substr(second);
    std::string out = head;
    while (out.size() + table.size() + tail.size() < bytes) out += table;
    return out + tail;
}

void Rewrite(benchmark::State& state, const std::string& page) {
    for (auto _ : state) {
        std::string fragment = forex::RewriteResultPage(page, "www.xe.com", "xe.com");
        benchmark::DoNotOptimize(fragment);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
    state.counters["page_bytes"] = double(page.size());
}

void BM_RewriteSamplePage(benchmark::State& state) { Rewrite(state, SamplePage()); }
void BM_RewritePageOfMiB(benchmark::State& state) {
    Rewrite(state, PageOfSize(std::size_t(state.range(0)) << 20));
}

BENCHMARK(BM_RewriteSamplePage);
BENCHMARK(BM_RewritePageOfMiB)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
