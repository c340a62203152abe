// Timings of the limit methods, the class assignment, the fit figures and
// the comparison table, mostly on rounded lognormal counts (like populations),
// up to a full table.

#include "classing/classing.h"
#include "classing/compare.h"
#include "classing/fit.h"
#include "plainminvar.h"

#include "import/importer.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace morvik {
namespace {

enum Kind { COUNTS, DECIMALS, BIGCOUNTS, OFFSET, SKEWED, FEWCOUNTS, FEWDECIMALS };
constexpr const char* KINDNAMES[] = {"counts", "decimals",  "bigcounts",  "offset",
                                     "skewed", "fewcounts", "fewdecimals"};

// COUNTS: rounded lognormal counts; DECIMALS: percent changes with one
// decimal, as read from a file; BIGCOUNTS: counts a hundred times larger,
// whose squares add up beyond 2^53; OFFSET: counts far above zero; SKEWED:
// lognormal amounts with two decimals, like incomes or densities;
// FEWCOUNTS: ten whole numbers, 0 to 9; FEWDECIMALS: twenty values with one
// decimal, 1.0 to 2.9, like ratings. With fewer values than the table has
// rows many classings tie.
std::vector<double> values(int n, Kind kind) {
    std::mt19937_64 rng(2026);
    std::lognormal_distribution<double> draw(8, 1.5);
    std::normal_distribution<double> change(1.5, 6);
    std::lognormal_distribution<double> amount(3, 1.2);
    std::vector<double> v(static_cast<std::size_t>(n));
    for (double& x : v) {
        if (kind == DECIMALS)
            x = std::round(change(rng) * 10) / 10;
        else if (kind == SKEWED)
            x = std::round(amount(rng) * 100) / 100;
        else if (kind == BIGCOUNTS)
            x = std::round(draw(rng) * 100);
        else if (kind == FEWCOUNTS)
            x = static_cast<double>(rng() % 10);
        else if (kind == FEWDECIMALS)
            x = static_cast<double>(10 + rng() % 20) / 10;
        else
            x = (kind == OFFSET ? 1e12 : 0) + std::round(draw(rng));
    }
    return v;
}

AppState prepared(int n, int k, int method, Kind kind = COUNTS) {
    AppState s;
    std::vector<Record> records;
    for (double v : values(n, kind))
        records.push_back({"o", v});
    loadrecords(s, records, "bench");
    newclasstable(s, k);
    s.method = static_cast<std::int16_t>(method);
    return s;
}

double candidates(int n, int k) {
    return static_cast<double>(k - 1) * n * (n - 1) / 2;
}

void BM_Method(benchmark::State& state) {
    AppState s = prepared(1000, 15, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        computelimits(s);
        benchmark::DoNotOptimize(s.classhigh.data());
    }
    state.SetLabel(std::string(METHODNAMES[state.range(0) - 1]));
}
BENCHMARK(BM_Method)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

void minvarargs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"n", "k", "kind"});
    for (int n : {100, 500, 1000})
        for (int k : {2, 5, 15})
            b->Args({n, k, COUNTS});
    b->Unit(benchmark::kMicrosecond);
}

// per_candidate spreads the time over all (k-1) n (n-1) / 2 candidate
// tests of the plain loops; tested is the share the fast version makes;
// matrix_bytes is what bestcost and firstindex hold.
void minvar(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int k = static_cast<int>(state.range(1));
    const auto kind = static_cast<Kind>(state.range(2));
    AppState s = prepared(n, k, 4, kind);
    std::int64_t tests = 0;
    for (auto _ : state) {
        tests = minvarlimits(s);
        benchmark::DoNotOptimize(s.classhigh.data());
    }
    state.counters["per_candidate"] =
        benchmark::Counter(candidates(n, k), benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
    state.counters["tested"] = static_cast<double>(tests) / candidates(n, k);
    state.counters["matrix_bytes"] = static_cast<double>(
        s.bestcost.size() * sizeof(double) + s.firstindex.size() * sizeof(std::int16_t));
    state.SetLabel(KINDNAMES[kind]);
}

void BM_MinVar(benchmark::State& state) {
    minvar(state);
}
BENCHMARK(BM_MinVar)->Apply(minvarargs);
// OFFSET: a common offset far above the spread voids the pruning bound.
// FEWCOUNTS at 3142 (ties3142): ten whole numbers over a table of counties.
BENCHMARK(BM_MinVar)
    ->ArgNames({"n", "k", "kind"})
    ->ArgsProduct({{1000}, {15}, {DECIMALS, BIGCOUNTS, OFFSET, SKEWED, FEWCOUNTS, FEWDECIMALS}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MinVar)
    ->ArgNames({"n", "k", "kind"})
    ->ArgsProduct({{3142},
                   {15},
                   {COUNTS, DECIMALS, BIGCOUNTS, OFFSET, SKEWED, FEWCOUNTS, FEWDECIMALS}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinVar)
    ->ArgNames({"n", "k", "kind"})
    ->ArgsProduct({{32000, MAXOBS},
                   {15},
                   {COUNTS, DECIMALS, BIGCOUNTS, OFFSET, SKEWED, FEWCOUNTS, FEWDECIMALS}})
    ->Unit(benchmark::kMillisecond);

// The same on a busy machine: two threads of the benchmark's own spin at
// the lowest priority while it runs, as other programs would. A second
// thread of minimum variance must never make it wait for seconds.
class Busy : public benchmark::Fixture {
  public:
    void SetUp(benchmark::State&) override {
        stop_.store(false);
        for (std::thread& t : spinners_)
            t = std::thread([this] {
                setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
    }
    void TearDown(benchmark::State&) override {
        stop_.store(true);
        for (std::thread& t : spinners_)
            t.join();
    }

  private:
    std::atomic<bool> stop_{false};
    std::thread spinners_[2];
};
BENCHMARK_DEFINE_F(Busy, MinVar)(benchmark::State& state) {
    minvar(state);
}
BENCHMARK_REGISTER_F(Busy, MinVar)
    ->ArgNames({"n", "k", "kind"})
    ->ArgsProduct({{3142, MAXOBS},
                   {15},
                   {COUNTS, DECIMALS, BIGCOUNTS, OFFSET, SKEWED, FEWCOUNTS, FEWDECIMALS}})
    ->Unit(benchmark::kMillisecond);

// The full table once against the plain loops, every cell compared bit for
// bit: identical is 1 when all agree.
void BM_MinVarFullCheck(benchmark::State& state) {
    const auto kind = static_cast<Kind>(state.range(0));
    const AppState start = prepared(MAXOBS, 15, 4, kind);
    bool same = false;
    for (auto _ : state) {
        AppState fast = start;
        AppState plain = start;
        minvarlimits(fast);
        plainminvarlimits(plain);
        same = fast.firstindex == plain.firstindex &&
               fast.bestcost.size() == plain.bestcost.size() &&
               std::memcmp(fast.bestcost.data(), plain.bestcost.data(),
                           fast.bestcost.size() * sizeof(double)) == 0 &&
               fast.classlow == plain.classlow && fast.classhigh == plain.classhigh;
    }
    state.counters["identical"] = same ? 1 : 0;
    state.SetLabel(KINDNAMES[kind]);
}
BENCHMARK(BM_MinVarFullCheck)
    ->ArgName("kind")
    ->DenseRange(COUNTS, FEWDECIMALS)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_PlainMinVar(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int k = static_cast<int>(state.range(1));
    AppState s = prepared(n, k, 4);
    for (auto _ : state) {
        plainminvarlimits(s);
        benchmark::DoNotOptimize(s.classhigh.data());
    }
    state.counters["per_candidate"] =
        benchmark::Counter(candidates(n, k), benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainMinVar)->Apply(minvarargs);

void BM_AssignClasses(benchmark::State& state) {
    AppState s = prepared(1000, 15, 4);
    computelimits(s);
    for (auto _ : state) {
        assignclasses(s);
        benchmark::DoNotOptimize(s.classcount.data());
    }
}
BENCHMARK(BM_AssignClasses)->Unit(benchmark::kMicrosecond);

void BM_FitStats(benchmark::State& state) {
    AppState s = prepared(1000, 15, 4);
    computelimits(s);
    assignclasses(s);
    for (auto _ : state)
        benchmark::DoNotOptimize(fitstats(s));
}
BENCHMARK(BM_FitStats)->Unit(benchmark::kMicrosecond);

// The sizes the observation table holds, among 1000 and the largest that
// 16-bit counts allow.
void tablesizes(benchmark::internal::Benchmark* b) {
    b->ArgName("n");
    for (int n : {100, 1000, 3231, MAXOBS})
        b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

// The comparison window's whole table: four methods by 1 to 15 classes.
void BM_CompareClassings(benchmark::State& state) {
    const AppState s = prepared(static_cast<int>(state.range(0)), 1, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(compareclassings(s));
}
BENCHMARK(BM_CompareClassings)->Apply(tablesizes);

} // namespace
} // namespace morvik

BENCHMARK_MAIN();
