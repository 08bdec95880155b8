// Serving the embedded portal: per-request time for every table entry once it has been decompressed, the
// first decompression of the whole table, and the table's sizes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "assets.h"

namespace {

// The store is built on first use and then shared by all the benchmark runs, so an entry
// decompressed once stays ready for the later ones.
const vellora::AssetStore& WarmStore() {
    static const vellora::AssetStore store(vellora::EmbeddedAssets());
    return store;
}

// Argument: the index of a table entry, or the table's size for a portal page path (served by the fallback).
void ServeEntry(benchmark::State& state) {
    const vellora::AssetStore& store = WarmStore();
    const auto index = static_cast<std::size_t>(state.range(0));
    // An index equal to the table's size matches no entry and selects the page path instead.
    const std::string key =
        index < store.entries().size() ? std::string(store.entries()[index].key) : "/accounts/edit/12";
    state.SetLabel(key);
    benchmark::DoNotOptimize(vellora::ResolveAsset(store, key));  // the first request decompresses
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop idiom
        auto response = vellora::ResolveAsset(store, key);
        benchmark::DoNotOptimize(response);
    }
}

// DenseRange includes its upper bound, which is what adds the fallback run: a table of 40 entries
// gives runs 0 to 40, and 40 is the page path.
BENCHMARK(ServeEntry)
    ->DenseRange(0, static_cast<std::int64_t>(vellora::EmbeddedAssets().size()))
    ->Unit(benchmark::kMicrosecond);

void PrintTable() {
    std::size_t compressed = 0;
    std::size_t plain = 0;
    struct Row {
        std::string key;
        std::size_t compressed, plain;
    };
    std::vector<Row> rows;
    for (const vellora::AssetEntry& e : vellora::EmbeddedAssets()) {
        // Decodes directly, without a store, so the warm store is left untouched. An entry that
        // fails to decode is listed with 0 plain bytes.
        const std::size_t size = vellora::BrotliDecode(e.compressed).value_or("").size();
        rows.push_back({std::string(e.key), e.compressed.size(), size});
        compressed += e.compressed.size();
        plain += size;
    }
    std::sort(rows.begin(), rows.end(),
              [](const Row& a, const Row& b) { return a.compressed > b.compressed; });
    // The ratio is compressed over plain, so smaller is better: 25 bytes for 100 gives 0.25.
    std::printf("asset table: %zu entries, %zu bytes compressed, %zu bytes plain (ratio %.2f)\n", rows.size(),
                compressed, plain,
                plain == 0 ? 0.0 : static_cast<double>(compressed) / static_cast<double>(plain));
    std::printf("largest entries (compressed / plain bytes):\n");
    for (std::size_t i = 0; i < rows.size() && i < 8; ++i) {
        std::printf("  %10zu %10zu  %s\n", rows[i].compressed, rows[i].plain, rows[i].key.c_str());
    }
}

void PrintFirstDecompression() {
    constexpr int kRounds = 7;
    std::vector<double> totals;
    for (int round = 0; round < kRounds; ++round) {
        // Each round needs its own store, because a used one would already hold the decompressed
        // entries. It is built before the clock starts, so only the Get calls are timed.
        const vellora::AssetStore fresh(vellora::EmbeddedAssets());
        const auto start = std::chrono::steady_clock::now();
        for (const vellora::AssetEntry& e : fresh.entries()) benchmark::DoNotOptimize(fresh.Get(e.key));
        totals.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // Sorting puts the median of the seven rounds at index 7 / 2 = 3, which keeps one slow round
    // from shifting the figure.
    std::sort(totals.begin(), totals.end());
    std::printf("first decompression of all entries: median %.2f ms (target < 15 ms, ratio %.2f)\n",
                totals[kRounds / 2], totals[kRounds / 2] / 15.0);
}

}  // namespace

// Both reports run before the benchmark library reads its flags, so they are printed whatever
// filter is given.
int main(int argc, char** argv) {
    PrintTable();
    PrintFirstDecompression();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
