#include "classing/classing.h"

#include "classtest.h"
#include "plainminvar.h"

#include "classing/minvarscan.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <cstdlib>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace morvik {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

double cost(const AppState& s, int c, int l) {
    return s.bestcost[static_cast<std::size_t>(c) * s.matrixcols + l];
}
int first(const AppState& s, int c, int l) {
    return s.firstindex[static_cast<std::size_t>(c) * s.matrixcols + l];
}

TEST(MinVar, WorkedExampleMatrices) {
    AppState s = classedstate({1, 2, 3}, 2);
    minvarlimits(s);
    ASSERT_EQ(s.matrixcols, 4);
    const double costs[3][4] = {{0, 0, 0, 0}, {0, 0, 0.5, 2}, {0, INF, 0, 0.5}};
    const int firsts[3][4] = {{0, 0, 0, 0}, {0, 1, 1, 1}, {0, 1, 2, 2}};
    for (int c = 0; c <= 2; ++c) {
        for (int l = 0; l <= 3; ++l) {
            EXPECT_EQ(cost(s, c, l), costs[c][l]) << "cell " << c << ", " << l;
            EXPECT_EQ(first(s, c, l), firsts[c][l]) << "cell " << c << ", " << l;
        }
    }
}

// Costs beyond 999999999999999 still find their division; the tie of the
// worked example, scaled up, keeps the longer last class.
TEST(MinVar, LargeCostsAreStored) {
    AppState s = classedstate({0, 1e8, 2e8}, 2);
    minvarlimits(s);
    EXPECT_EQ(cost(s, 2, 3), 5e15);
    EXPECT_EQ(first(s, 2, 3), 2);
    EXPECT_EQ(s.classlow[1], 0);
    EXPECT_EQ(s.classhigh[1], 0);
    EXPECT_EQ(s.classlow[2], 1e8);
    EXPECT_EQ(s.classhigh[2], 2e8);
}

// With fewer distinct values than classes every division costs 0; still no
// class is given fewer than one position.
TEST(MinVar, EqualValuesNeverPileClassesOnPositionOne) {
    AppState s = classedstate({7, 7, 7, 7}, 3);
    minvarlimits(s);
    EXPECT_EQ(cost(s, 3, 4), 0);
    EXPECT_EQ(first(s, 3, 4), 3);
    EXPECT_EQ(first(s, 2, 2), 2);
    EXPECT_EQ(cost(s, 3, 2), INF);
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(s.classlow[c], 7);
        EXPECT_EQ(s.classhigh[c], 7);
    }
}

// Random data sets of one shape; n from 1 to 3000, log-uniform so that small
// and large sizes both occur.
using Shape = std::function<double(std::mt19937_64&)>;

struct ShapeCase {
    const char* name;
    Shape draw;
};

std::vector<double> drawvalues(std::mt19937_64& rng, const Shape& draw, int n) {
    std::vector<double> v(static_cast<std::size_t>(n));
    for (double& x : v)
        x = draw(rng);
    return v;
}

void expectsamebits(const std::vector<double>& a, const std::vector<double>& b, const char* what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(a[i]), std::bit_cast<std::uint64_t>(b[i]))
            << what << " at " << i << ": " << a[i] << " vs " << b[i];
    }
}

void expectsamecells(const AppState& fast, const AppState& plain) {
    ASSERT_EQ(fast.matrixcols, plain.matrixcols);
    ASSERT_EQ(fast.firstindex, plain.firstindex);
    expectsamebits(fast.bestcost, plain.bestcost, "bestcost");
}

// Where the sums or their squares overflow, costs turn NaN and the plain
// walk back can leave the table; there only the matrices are compared.
bool sumsoverflow(const AppState& s) {
    double s1 = 0;
    double s2 = 0;
    for (int i = 1; i <= s.nobs; ++i) {
        s1 += std::fabs(s.obsvalue[i]);
        s2 += s.obsvalue[i] * s.obsvalue[i];
    }
    return std::isinf(s1 * s1) || std::isinf(s2);
}

class MinVarOracle : public testing::TestWithParam<ShapeCase> {};

// minvarlimits takes the prefix sums where they are exact; the chained scan,
// which any data may take, must agree on those data too.
TEST_P(MinVarOracle, MatchesThePlainLoopsBitForBit) {
    std::mt19937_64 rng(std::hash<std::string>{}(GetParam().name));
    std::uniform_real_distribution<double> logn(0, std::log(3000.0));
    for (int round = 0; round < 40; ++round) {
        const int n = round == 0 ? 3000 : static_cast<int>(std::exp(logn(rng)));
        const int k = round == 0 ? 15 : std::uniform_int_distribution<int>(1, std::min(n, 15))(rng);
        SCOPED_TRACE(testing::Message() << "round " << round << ", n " << n << ", k " << k);
        AppState fast = classedstate(drawvalues(rng, GetParam().draw, n), k);
        AppState chained = fast;
        AppState plain = fast;
        plainminvarlimits(plain);
        minvarlimits(fast);
        ASSERT_NO_FATAL_FAILURE(expectsamecells(fast, plain));
        if (!sumsoverflow(plain)) {
            ASSERT_NO_FATAL_FAILURE(expectsamebits(fast.classlow, plain.classlow, "classlow"));
            ASSERT_NO_FATAL_FAILURE(expectsamebits(fast.classhigh, plain.classhigh, "classhigh"));
        }
        chainedscan(setupcells(chained), std::span<const double>(chained.obsvalue.data(),
                                                                 static_cast<std::size_t>(n) + 1));
        ASSERT_NO_FATAL_FAILURE(expectsamecells(chained, plain)) << "chained scan";
    }
}

// A run with the most classes serves every smaller number: its first rows
// are those of a run with fewer classes, and the backtrack from them gives
// that run's limits.
TEST_P(MinVarOracle, RowsDoNotDependOnTheNumberOfClasses) {
    std::mt19937_64 rng(std::hash<std::string>{}(GetParam().name) + 1);
    std::uniform_real_distribution<double> logn(0, std::log(1000.0));
    for (int round = 0; round < 5; ++round) {
        const int n = round == 0 ? 1000 : static_cast<int>(std::exp(logn(rng)));
        const int most = std::min(n, 15);
        AppState big = classedstate(drawvalues(rng, GetParam().draw, n), most);
        minvarlimits(big);
        for (int c = 1; c <= most; ++c) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", n " << n << ", c " << c);
            AppState alone = big;
            newclasstable(alone, c);
            minvarlimits(alone);
            const auto cells = alone.bestcost.size();
            ASSERT_EQ(cells, static_cast<std::size_t>(c + 1) * (n + 1));
            EXPECT_TRUE(std::equal(alone.firstindex.begin(), alone.firstindex.end(),
                                   big.firstindex.begin()));
            expectsamebits(
                alone.bestcost,
                {big.bestcost.begin(), big.bestcost.begin() + static_cast<std::ptrdiff_t>(cells)},
                "bestcost");
            AppState shared = big;
            newclasstable(shared, c);
            minvarbacktrack(shared);
            expectsamebits(shared.classlow, alone.classlow, "classlow");
            expectsamebits(shared.classhigh, alone.classhigh, "classhigh");
        }
    }
}

TEST(MinVar, BacktrackNeedsMatricesLargeEnough) {
    AppState s = classedstate({1, 2, 4, 7, 8, 9}, 3);
    minvarlimits(s);
    newclasstable(s, 4);
    minvarbacktrack(s);
    EXPECT_EQ(s.classlow, std::vector<double>(5, 0.0));
    EXPECT_EQ(s.classhigh, std::vector<double>(5, 0.0));
    newclasstable(s, 2);
    minvarbacktrack(s);
    EXPECT_EQ(s.classlow, (std::vector<double>{0, 1, 7}));
    EXPECT_EQ(s.classhigh, (std::vector<double>{0, 4, 9}));
}

double lognormal(std::mt19937_64& rng) {
    return std::round(std::exp(std::normal_distribution<double>(3, 1.5)(rng)));
}

// Changes in percent with one decimal, as read from a file.
double percent(std::mt19937_64& rng) {
    return std::round(std::normal_distribution<double>(1.5, 6)(rng) * 10) / 10;
}

// Lognormal amounts with two decimals, like incomes: small values at the low
// positions, a long tail at the high ones, and sums that round.
double amount(std::mt19937_64& rng) {
    return std::round(std::exp(std::normal_distribution<double>(3, 1.2)(rng)) * 100) / 100;
}

int among(std::mt19937_64& rng, int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(rng);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MinVarOracle,
    testing::Values(
        // Sums exact: the prefix-sum search.
        ShapeCase{"RoundedLognormal", lognormal},
        ShapeCase{"FewValues", [](std::mt19937_64& r) { return double(among(r, 0, 4)); }},
        // An even grid of values: many exact ties and near-ties of cost.
        ShapeCase{"Grid", [](std::mt19937_64& r) { return double(among(r, 0, 200)); }},
        ShapeCase{"Quarters", [](std::mt19937_64& r) { return lognormal(r) / 4; }},
        // Squares of up to 1.7e6 add up to near 2^53 at n = 3000.
        ShapeCase{"LargeExact",
                  [](std::mt19937_64& r) { return double(among(r, 1'000'000, 1'700'000)); }},
        // Multiples of 2^-530, whose squares are subnormal.
        ShapeCase{"SubnormalSquares",
                  [](std::mt19937_64& r) { return std::ldexp(among(r, -3000, 3000), -530); }},
        // Sums that round: the chained scan.
        ShapeCase{"Runs",
                  [](std::mt19937_64& r) {
                      // mostly repeats of a handful of values, a few stragglers
                      return among(r, 0, 9) < 8
                                 ? std::floor(lognormal(r) / 50) * 50
                                 : std::uniform_real_distribution<double>(0, 1000)(r);
                  }},
        ShapeCase{"Percents", percent}, ShapeCase{"SkewedAmounts", amount},
        // Counts in the millions: exact sums for small n only.
        ShapeCase{"BigCounts", [](std::mt19937_64& r) { return std::round(lognormal(r) * 2e4); }},
        ShapeCase{"HugeOffset", [](std::mt19937_64& r) { return 1e12 + among(r, 0, 30) * 0.25; }},
        ShapeCase{"OffsetLognormal", [](std::mt19937_64& r) { return 1e7 + lognormal(r); }},
        ShapeCase{"Negative",
                  [](std::mt19937_64& r) { return std::normal_distribution<double>(-50, 30)(r); }},
        ShapeCase{"Tiny",
                  [](std::mt19937_64& r) {
                      return std::uniform_real_distribution<double>(-1, 1)(r) * 1e-160;
                  }},
        // Multiples of 2^-538, whose squares round to subnormals or 0.
        ShapeCase{"BelowQuantum",
                  [](std::mt19937_64& r) { return std::ldexp(among(r, -3000, 3000), -538); }},
        ShapeCase{"Enormous",
                  [](std::mt19937_64& r) {
                      return std::uniform_real_distribution<double>(1, 9)(r) * 1e150;
                  }}),
    CaseName{});

struct WidthCase {
    const char* name;
    ChainWidth width;
};

class ChainWidths : public testing::TestWithParam<WidthCase> {};

// The chains run as wide as the processor allows, and the first pass's
// cells eight at a time with AVX-512; every width and way must give the
// plain loops' bits, from blocks wider than the table to many blocks, on one
// thread or two.
TEST_P(ChainWidths, MatchThePlainLoopsBitForBit) {
    if (!chainwidthsupported(GetParam().width)) GTEST_SKIP() << "not on this processor";
    std::mt19937_64 rng(7);
    const auto negative = [](std::mt19937_64& r) {
        return std::normal_distribution<double>(-50, 30)(r);
    };
    const auto fourvalues = [](std::mt19937_64& r) { return double(among(r, 0, 3)); };
    // No candidate can be ruled out: the stepwise scan tests every one.
    const auto offset = [](std::mt19937_64& r) { return 1e12 + among(r, 0, 30) * 0.25; };
    // Whole numbers whose squares add up past 2^53: the values' sums are
    // exact and taken from prefix sums, the squares' are chained.
    const auto bigcounts = [](std::mt19937_64& r) {
        return std::round(std::lognormal_distribution<double>(8, 1.5)(r)) * 100;
    };
    const struct {
        int n;
        int k;
        Shape draw;
    } sets[] = {{5, 3, percent},
                {40, 15, percent},
                {3000, 15, percent},
                {1500, 9, negative},
                {4500, 15, percent}, // large enough for a second thread
                {4500, 15, amount},
                {3000, 15, bigcounts},
                {4500, 15, bigcounts},
                // ties everywhere: the first pass gives up once the second
                // may have begun, and the stepwise scan starts afresh
                {4500, 15, fourvalues},
                {1500, 15, offset},
                {4500, 15, offset}};
    for (const auto& set : sets) {
        SCOPED_TRACE(testing::Message() << "n " << set.n << ", k " << set.k);
        AppState chained = classedstate(drawvalues(rng, set.draw, set.n), set.k);
        AppState plain = chained;
        plainminvarlimits(plain);
        chainedscan(
            setupcells(chained),
            std::span<const double>(chained.obsvalue.data(), static_cast<std::size_t>(set.n) + 1),
            GetParam().width);
        ASSERT_NO_FATAL_FAILURE(expectsamecells(chained, plain));
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, ChainWidths,
                         testing::Values(WidthCase{"Pairs", ChainWidth::pairs},
                                         WidthCase{"Avx2", ChainWidth::avx2},
                                         WidthCase{"Avx2Fma", ChainWidth::avx2fma},
                                         WidthCase{"Avx512", ChainWidth::avx512},
                                         WidthCase{"Avx512Fma", ChainWidth::avx512fma}),
                         CaseName{});

// Where the engine may run: as the dispatch picks, on one allowed
// processor, on two threads however busy the machine, and at the narrower
// vector widths the environment can force.
enum class Setting { chosen, onecpu, twothreads, avx2, pairs };
constexpr struct {
    Setting setting;
    const char* name;
} SETTINGS[] = {{Setting::chosen, "chosen"},
                {Setting::onecpu, "one processor"},
                {Setting::twothreads, "two threads"},
                {Setting::avx2, "forced AVX2"},
                {Setting::pairs, "forced pairs"}};

// minvarlimits under `setting`, putting back the affinity and environment.
void minvarunder(Setting setting, AppState& s) {
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    if (setting == Setting::onecpu) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        EXPECT_EQ(usablecpus(), 1);
    }
    if (setting == Setting::twothreads) setenv("MORVIK_MINVAR_THREADS", "2", 1);
    if (setting == Setting::avx2) setenv("MORVIK_MINVAR_VECTORS", "avx2", 1);
    if (setting == Setting::pairs) setenv("MORVIK_MINVAR_VECTORS", "pairs", 1);
    minvarlimits(s);
    unsetenv("MORVIK_MINVAR_VECTORS");
    unsetenv("MORVIK_MINVAR_THREADS");
    EXPECT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
}

struct TieCase {
    const char* name;
    int n;
    std::function<std::vector<double>(std::mt19937_64&, int)> values;
};

std::vector<double> draws(std::mt19937_64& rng, int n, const Shape& draw) {
    return drawvalues(rng, draw, n);
}

class MinVarTies : public testing::TestWithParam<TieCase> {};

// Runs of equal values tie over every position inside them, and which one
// the plain programme keeps depends on how its sums round; each setting must
// keep the same, on one thread (n < 4096) or two.
TEST_P(MinVarTies, MatchThePlainLoopsInEverySetting) {
    std::mt19937_64 rng(std::hash<std::string>{}(GetParam().name));
    const AppState start = classedstate(GetParam().values(rng, GetParam().n), 15);
    AppState plain = start;
    plainminvarlimits(plain);
    for (const auto& setting : SETTINGS) {
        SCOPED_TRACE(setting.name);
        AppState fast = start;
        ASSERT_NO_FATAL_FAILURE(minvarunder(setting.setting, fast));
        ASSERT_NO_FATAL_FAILURE(expectsamecells(fast, plain));
        ASSERT_NO_FATAL_FAILURE(expectsamebits(fast.classlow, plain.classlow, "classlow"));
        ASSERT_NO_FATAL_FAILURE(expectsamebits(fast.classhigh, plain.classhigh, "classhigh"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MinVarTies,
    testing::Values(
        TieCase{"TwoValues", 4200,
                [](std::mt19937_64& r, int n) {
                    return draws(r, n, [](std::mt19937_64& g) { return double(among(g, 0, 1)); });
                }},
        TieCase{"ThreeValues", 4200,
                [](std::mt19937_64& r, int n) {
                    return draws(r, n, [](std::mt19937_64& g) { return double(among(g, 0, 2)); });
                }},
        // Ten whole numbers over a table of counties, and over two threads.
        TieCase{"TenCounts", 3142,
                [](std::mt19937_64& r, int n) {
                    return draws(r, n, [](std::mt19937_64& g) { return double(among(g, 0, 9)); });
                }},
        TieCase{"TenCountsTwoThreads", 4500,
                [](std::mt19937_64& r, int n) {
                    return draws(r, n, [](std::mt19937_64& g) { return double(among(g, 0, 9)); });
                }},
        // Twenty tenths: the sums round.
        TieCase{"TwentyTenths", 4500,
                [](std::mt19937_64& r, int n) {
                    return draws(r, n, [](std::mt19937_64& g) { return among(g, 10, 29) / 10.0; });
                }},
        // Runs of hundreds of positions, longer than any block of lanes,
        // between values that all differ.
        TieCase{"LongRunsAmongDistinct", 4500,
                [](std::mt19937_64& r, int n) {
                    return draws(r, n, [](std::mt19937_64& g) {
                        return among(g, 0, 1) ? among(g, 1, 5) * 20.5
                                              : std::uniform_real_distribution<double>(0, 120)(g);
                    });
                }},
        // Whole numbers: runs whose classes cost exactly 0, settled whole,
        // between counts that all differ.
        TieCase{"LongRunsAmongCounts", 4500,
                [](std::mt19937_64& r, int n) {
                    return draws(r, n, [](std::mt19937_64& g) {
                        return double(among(g, 0, 1) ? among(g, 1, 5) * 100 : among(g, 0, 1000));
                    });
                }},
        // Sums still exact, but s1 * s1 rounds: runs whose classes may not
        // cost exactly 0.
        TieCase{"RunsOfLargeCounts", 500,
                [](std::mt19937_64& r, int n) {
                    return draws(
                        r, n, [](std::mt19937_64& g) { return 1e6 + among(g, 0, 3) * 999'999.0; });
                }},
        // One run over columns 1990..2110, where the second thread's first
        // pass hands its first chunk of columns over, among tenths.
        TieCase{"RunAcrossTheThreads", 4500,
                [](std::mt19937_64&, int n) {
                    std::vector<double> v(static_cast<std::size_t>(n));
                    for (int i = 0; i < n; ++i)
                        v[static_cast<std::size_t>(i)] =
                            0.1 * (i - (std::clamp(i, 1989, 2109) - 1989));
                    return v;
                }}),
    CaseName{});

struct ExactCase {
    const char* name;
    std::vector<double> values;
    bool exact;
};

class ExactSums : public testing::TestWithParam<ExactCase> {};

// The prefix-sum search is only sound where no running sum rounds; these
// sit on either side of the edges.
TEST_P(ExactSums, TellsWhereNoSumRounds) {
    std::vector<double> x{0};
    x.insert(x.end(), GetParam().values.begin(), GetParam().values.end());
    EXPECT_EQ(sumsareexact(x), GetParam().exact);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ExactSums,
    testing::Values(
        ExactCase{"counts", {3, 17, 17, 250000}, true}, ExactCase{"allzero", {0, 0, 0}, true},
        ExactCase{"negativequarters", {-2.25, 0.5, 7}, true}, ExactCase{"tenth", {0.1}, false},
        // 94906265^2 + 2 < 2^53 < 94906267^2
        ExactCase{"squaresjustbelow", {94906265, 1, 1}, true},
        ExactCase{"squaretoolarge", {94906267}, false},
        ExactCase{"squaresaddtoomuch", {67108863, 67108863, 67108863}, false},
        ExactCase{"subnormalsquares", {std::ldexp(3, -537), std::ldexp(1, -537)}, true},
        ExactCase{"squaresunderflow", {std::ldexp(3, -538)}, false},
        ExactCase{"subnormalvalue", {std::ldexp(3, -1070), 1}, false},
        ExactCase{"squaresoverflow", {1e300}, false},
        ExactCase{"sumsquaredoverflows", {std::ldexp(1, 511), std::ldexp(1, 511)}, false}),
    CaseName{});

// Total within-class sum of squared deviations, each class in two passes.
double withinssq(const std::vector<double>& x, const std::vector<int>& starts) {
    double total = 0;
    for (std::size_t c = 0; c < starts.size(); ++c) {
        const int a = starts[c];
        const int b = c + 1 < starts.size() ? starts[c + 1] : static_cast<int>(x.size());
        double mean = 0;
        for (int i = a; i < b; ++i)
            mean += x[i];
        mean /= b - a;
        for (int i = a; i < b; ++i)
            total += (x[i] - mean) * (x[i] - mean);
    }
    return total;
}

// Least total over every division of x into k runs; starts[0] is always 0.
double bruteforce(const std::vector<double>& x, int k) {
    const int n = static_cast<int>(x.size());
    double best = INF;
    std::vector<int> starts(static_cast<std::size_t>(k));
    const std::function<void(int, int)> place = [&](int c, int from) {
        if (c == k) {
            best = std::min(best, withinssq(x, starts));
            return;
        }
        for (int p = from; p <= n - (k - c); ++p) {
            starts[c] = p;
            place(c + 1, p + 1);
        }
    };
    starts[0] = 0;
    place(1, 1);
    return best;
}

TEST(MinVar, SmallSetsReachTheBruteForceOptimum) {
    std::mt19937_64 rng(12);
    for (int round = 0; round < 400; ++round) {
        const int n = std::uniform_int_distribution<int>(1, 12)(rng);
        const int k = std::uniform_int_distribution<int>(1, std::min(n, 5))(rng);
        std::vector<double> values(static_cast<std::size_t>(n));
        for (double& v : values) {
            v = round % 2 ? std::uniform_int_distribution<int>(-3, 3)(rng)
                          : std::uniform_real_distribution<double>(-100, 100)(rng);
        }
        SCOPED_TRACE(testing::Message() << "round " << round << ", n " << n << ", k " << k);
        AppState s = classedstate(values, k);
        minvarlimits(s);
        const std::vector<double> x(s.obsvalue.begin() + 1, s.obsvalue.begin() + 1 + n);
        // Walk the chosen division back from (k, n); every class must hold
        // at least one position.
        std::vector<int> starts(static_cast<std::size_t>(k));
        int p = n + 1;
        for (int c = k; c >= 1; --c) {
            p = first(s, c, p - 1);
            ASSERT_GE(p, c);
            starts[c - 1] = p - 1;
            EXPECT_EQ(s.classlow[c], x[p - 1]);
        }
        ASSERT_EQ(starts[0], 0);
        const double optimum = bruteforce(x, k);
        EXPECT_NEAR(withinssq(x, starts), optimum, 1e-9 * optimum + 1e-12);
    }
}

} // namespace
} // namespace morvik
