// Timing of a whole import, reading and sort included, of a full table.

#include "import/importer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>

namespace morvik {
namespace {

// Rounded lognormal counts, many of them equal at the low end; or a handful
// of values, nearly every record tied with thousands of others.
std::string datafile(int n, bool fewvalues) {
    std::mt19937_64 rng(2026);
    std::lognormal_distribution<double> draw(8, 1.5);
    std::uniform_int_distribution<int> digit(0, 9);
    std::string text;
    for (int i = 1; i <= n; ++i) {
        const double v = fewvalues ? digit(rng) : std::round(draw(rng));
        text += "Place number " + std::to_string(i) + ", " +
                std::to_string(static_cast<long long>(v)) + "\r\n";
    }
    return text;
}

void BM_Import(benchmark::State& state) {
    const bool fewvalues = state.range(1) != 0;
    const std::string text = datafile(static_cast<int>(state.range(0)), fewvalues);
    AppState s;
    for (auto _ : state) {
        const ImportResult r = importtext(s, text, "bench");
        benchmark::DoNotOptimize(r.status);
    }
    state.SetLabel(fewvalues ? "ten values" : "lognormal counts");
}
BENCHMARK(BM_Import)
    ->ArgNames({"n", "few"})
    ->Args({1000, 0})
    ->Args({MAXOBS, 0})
    ->Args({MAXOBS, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik
