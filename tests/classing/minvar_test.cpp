#include "classing/classing.h"

#include "classtest.h"
#include "plainminvar.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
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

// Random data sets of one shape; n from 1 to 1000, log-uniform so that small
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

class MinVarOracle : public testing::TestWithParam<ShapeCase> {};

TEST_P(MinVarOracle, MatchesThePlainLoopsBitForBit) {
    std::mt19937_64 rng(std::hash<std::string>{}(GetParam().name));
    std::uniform_real_distribution<double> logn(0, std::log(1000.0));
    for (int round = 0; round < 40; ++round) {
        const int n = round == 0 ? 1000 : static_cast<int>(std::exp(logn(rng)));
        const int k = round == 0 ? 15 : std::uniform_int_distribution<int>(1, std::min(n, 15))(rng);
        SCOPED_TRACE(testing::Message() << "round " << round << ", n " << n << ", k " << k);
        AppState fast = classedstate(drawvalues(rng, GetParam().draw, n), k);
        AppState plain = fast;
        minvarlimits(fast);
        plainminvarlimits(plain);
        ASSERT_EQ(fast.matrixcols, plain.matrixcols);
        ASSERT_EQ(fast.firstindex, plain.firstindex);
        expectsamebits(fast.bestcost, plain.bestcost, "bestcost");
        expectsamebits(fast.classlow, plain.classlow, "classlow");
        expectsamebits(fast.classhigh, plain.classhigh, "classhigh");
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

INSTANTIATE_TEST_SUITE_P(
    Shapes, MinVarOracle,
    testing::Values(
        ShapeCase{"RoundedLognormal", lognormal},
        ShapeCase{"FewValues",
                  [](std::mt19937_64& r) {
                      return static_cast<double>(std::uniform_int_distribution<int>(0, 4)(r));
                  }},
        ShapeCase{"Runs",
                  [](std::mt19937_64& r) {
                      // mostly repeats of a handful of values, a few stragglers
                      return std::uniform_int_distribution<int>(0, 9)(r) < 8
                                 ? std::floor(lognormal(r) / 50) * 50
                                 : std::uniform_real_distribution<double>(0, 1000)(r);
                  }},
        ShapeCase{"HugeOffset",
                  [](std::mt19937_64& r) {
                      return 1e12 + std::uniform_int_distribution<int>(0, 30)(r) * 0.25;
                  }},
        ShapeCase{"OffsetLognormal", [](std::mt19937_64& r) { return 1e7 + lognormal(r); }},
        ShapeCase{"Negative",
                  [](std::mt19937_64& r) { return std::normal_distribution<double>(-50, 30)(r); }},
        ShapeCase{"Tiny",
                  [](std::mt19937_64& r) {
                      return std::uniform_real_distribution<double>(-1, 1)(r) * 1e-160;
                  }},
        ShapeCase{"Enormous",
                  [](std::mt19937_64& r) {
                      return std::uniform_real_distribution<double>(1, 9)(r) * 1e150;
                  }}),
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
