// What one certificate error costs the user-interface thread: a leaf of a
// company's authority checked against the system's store as the program
// keeps it (read once, and again only when the bundle changes), against the
// same check with the whole bundle read for it, as every error once did. A
// page of 200 images from such a site brings 200 errors.
//
//   build-tests/bench/certificate_check_bench
#include "platform/browser/SystemTrust.h"
#include "support/TestCertificates.h"

#include <benchmark/benchmark.h>

namespace {

constexpr char kBundle[] = "/etc/ssl/certs/ca-certificates.crt";

const Leaf& CompanyLeaf() {
    static const TestAuthority company;
    static const Leaf leaf = company.Sign({"rates.quorvane.test", {"DNS:rates.quorvane.test"}});
    return leaf;
}

void StoreKept(benchmark::State& state) {
    const Leaf& leaf = CompanyLeaf();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::ChainTrusted({leaf.certificate}, "rates.quorvane.test",
                                                        platform::SystemAuthorities()));
}
BENCHMARK(StoreKept)->Unit(benchmark::kMicrosecond);

void BundleReadForEachError(benchmark::State& state) {
    const Leaf& leaf = CompanyLeaf();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::ChainTrusted(
            {leaf.certificate}, "rates.quorvane.test", platform::Authorities::ReadBundle(kBundle)));
}
BENCHMARK(BundleReadForEachError)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
