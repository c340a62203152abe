// Timing of a whole import, reading and sort included, of a full table.

#include "import/importer.h"
#include "import/table.h"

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

namespace morvik {
namespace {

// A county-like table: a five-digit key with its leading zeros, a quoted
// name, 18 numeric columns, some grouped in quotes and some missing.
std::string widetable(int n) {
    std::mt19937_64 rng(2026);
    std::lognormal_distribution<double> draw(9, 1.5);
    std::string text = "fips,name";
    for (int c = 1; c <= 18; ++c)
        text += ",v" + std::to_string(c);
    text += "\r\n";
    for (int i = 1; i <= n; ++i) {
        const std::string key = std::to_string(100000 + i).substr(1);
        text += key + ",\"County " + key + ", ST\"";
        for (int c = 1; c <= 18; ++c) {
            const double v = draw(rng);
            if (c == 3 && i % 50 == 0)
                text += ",NA";
            else if (c == 4)
                text += ",\"" + std::to_string(static_cast<long long>(v) % 999 + 1) + ",000\"";
            else
                text += "," + std::to_string(v);
        }
        text += "\r\n";
    }
    return text;
}

// Reading the file's bytes into a table and a ratio of two of its columns
// into the observations, sort included.
void BM_ImportTable(benchmark::State& state) {
    const std::string text = widetable(MAXOBS);
    AppState s;
    for (auto _ : state) {
        const TableRead r = parsetable(text, "bench.csv");
        const TableImport done = importtable(s, r.table, {"fips", "v3", "v4", 100000}, "bench");
        if (!done.done) state.SkipWithError(done.message.c_str());
        benchmark::DoNotOptimize(s.nobs);
    }
    state.SetLabel(std::to_string(text.size() >> 20) + " MB, 20 columns");
}
BENCHMARK(BM_ImportTable)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik
