/*
 * Checks that compareclassings fills a table with one row per number of classes, up to fifteen,
 * and one column per compared method. Each cell holds GVF, TAI and the unclassed count, and each
 * is checked against classing a copy of the state directly with computelimits, assignclasses and
 * fitstats. Random data come from named shapes, each seeded by its name. A six-value set gives
 * minimum-variance figures worked by hand, and fewestclasses is checked against targets. Further
 * tests cover refused cells, row limits, all-equal data and cell text, and check that classify
 * writes the same state as the classing window's picks followed by OK.
 */
#include "classing/compare.h"

#include "classing/classing.h"
#include "classing/fit.h"
#include "classtest.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace morvik {
namespace {

// Comparing bit patterns demands exactly the same double as a direct classing, with no tolerance,
// and also tells 0.0 from -0.0.
std::uint64_t bits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

using Shape = std::function<double(std::mt19937_64&)>;

struct ShapeCase {
    const char* name;
    Shape draw;
};

// Sizes 1 to 1000, log-uniform; the first round takes 1000.
std::vector<double> drawdata(std::mt19937_64& rng, const Shape& draw, int round) {
    std::uniform_real_distribution<double> logn(0, std::log(1000.0));
    // Takes exp of a uniform draw on [0, ln 1000], then truncates. A draw of 0 gives 1, and a draw
    // of 2.3 gives about 9.97, truncated to 9. So every round after the first has between 1 and
    // 1000 values, with small sizes as common as large ones on a log scale.
    const int n = round == 0 ? 1000 : static_cast<int>(std::exp(logn(rng)));
    std::vector<double> v(static_cast<std::size_t>(n));
    for (double& x : v)
        x = draw(rng);
    return v;
}

// An earlier classing that the comparison must leave as it stands.
AppState classedbefore(const std::vector<double>& values) {
    // k is capped at the number of values because method 4 refuses fewer observations than
    // classes. Without the cap, a round of one to three values would leave no earlier classing.
    AppState s = classedstate(values, std::min<int>(4, static_cast<int>(values.size())), 4);
    computelimits(s);
    assignclasses(s);
    // Sets the name so that expectsamestate also proves the comparison leaves the name alone.
    s.methodname = "Minimum Variance";
    return s;
}

// Covers every field a classing writes: observation classes and values, the class table, the
// method and the minimum-variance work arrays.
void expectsamestate(const AppState& a, const AppState& b) {
    EXPECT_EQ(a.obsclass, b.obsclass);
    EXPECT_EQ(a.obsvalue, b.obsvalue);
    EXPECT_EQ(a.nclasses, b.nclasses);
    EXPECT_EQ(a.method, b.method);
    EXPECT_EQ(a.methodname, b.methodname);
    EXPECT_EQ(a.classlow, b.classlow);
    EXPECT_EQ(a.classhigh, b.classhigh);
    EXPECT_EQ(a.classcount, b.classcount);
    EXPECT_EQ(a.matrixcols, b.matrixcols);
    EXPECT_EQ(a.firstindex, b.firstindex);
    EXPECT_EQ(a.bestcost, b.bestcost);
}

class CompareShapes : public testing::TestWithParam<ShapeCase> {
  protected:
    // Each shape seeds from the hash of its own name, so the shapes draw different sequences, and
    // a rerun with the same standard library repeats them.
    std::mt19937_64 rng{std::hash<std::string>{}(GetParam().name)};
};

// Every cell against a number pick, a method pick and OK on a copy.
TEST_P(CompareShapes, EveryCellIsTheClassingWindowsOk) {
    for (int round = 0; round < 6; ++round) {
        const AppState s = classedbefore(drawdata(rng, GetParam().draw, round));
        // Keeps a copy so the next check can show compareclassings read s without changing it.
        const AppState before = s;
        const Comparison c = compareclassings(s);
        expectsamestate(s, before);
        // One row per number of classes, with fewer rows only when there are fewer than fifteen
        // observations.
        ASSERT_EQ(c.rows, std::min<int>(s.nobs, 15));
        for (int k = 1; k <= c.rows; ++k) {
            for (int m = 0; m < COMPAREDCOLUMNS; ++m) {
                SCOPED_TRACE(testing::Message() << "round " << round << ", n " << s.nobs << ", k "
                                                << k << ", method " << COMPAREDMETHODS[m]);
                // Each cell is rebuilt on its own copy exactly as the window would do it: a fresh
                // table of k classes, the method code, limits, assignment and fit.
                AppState t = s;
                newclasstable(t, k);
                t.method = static_cast<std::int16_t>(COMPAREDMETHODS[m]);
                // Here k never exceeds nobs, so even the methods that refuse small data must
                // succeed.
                ASSERT_TRUE(computelimits(t).done);
                assignclasses(t);
                const FitStats f = fitstats(t);
                const ComparisonCell& got = c.at(k, m);
                ASSERT_TRUE(got.done);
                EXPECT_EQ(bits(got.gvf), bits(f.gvf));
                EXPECT_EQ(bits(got.tai), bits(f.tai));
                EXPECT_EQ(got.unclassed, f.unclassed);
            }
        }
    }
}

// Exact results, with room for the rounding of minimum variance's own sums,
// which on these shapes stays far below 1e-9 of the total.
constexpr double SLACK = 1e-9;

TEST_P(CompareShapes, MinimumVarianceFitsBestAndBetterWithMoreClasses) {
    for (int round = 0; round < 12; ++round) {
        const std::vector<double> values = drawdata(rng, GetParam().draw, round);
        // Starting from a one-class table shows that compareclassings sets up every row itself.
        const Comparison c = compareclassings(classedstate(values, 1));
        // Once k equals the number of distinct values, minimum variance can give each value its
        // own class, so both figures must be exactly 1.
        const auto distinct = std::set<double>(values.begin(), values.end()).size();
        for (int k = 1; k <= c.rows; ++k) {
            SCOPED_TRACE(testing::Message()
                         << "round " << round << ", n " << values.size() << ", k " << k);
            const ComparisonCell& best = c.at(k, MINVARCOLUMN);
            ASSERT_TRUE(best.done);
            ASSERT_EQ(best.unclassed, 0);
            // A method that leaves observations out is judged on fewer.
            for (int m = 0; m < COMPAREDCOLUMNS; ++m) {
                // Only methods that classify every observation are compared, as the comment above
                // explains.
                if (c.at(k, m).unclassed == 0) {
                    EXPECT_GE(best.gvf, c.at(k, m).gvf - SLACK) << "method " << m + 1;
                }
            }
            if (k > 1) {
                // Minimum variance's best fit must not get worse when a class is added.
                EXPECT_GE(best.gvf, c.at(k - 1, MINVARCOLUMN).gvf - SLACK);
            }
            if (static_cast<std::size_t>(k) == distinct) {
                EXPECT_EQ(best.gvf, 1);
                EXPECT_EQ(best.tai, 1);
            }
        }
    }
}

double lognormal(std::mt19937_64& rng) {
    // A rounded exponential of a normal draw gives skewed whole numbers with many ties among small
    // values.
    return std::round(std::exp(std::normal_distribution<double>(3, 1.5)(rng)));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CompareShapes,
    testing::Values(
        ShapeCase{"roundedlognormal", lognormal},
        ShapeCase{"fewvalues",
                  [](std::mt19937_64& r) {
                      // Only ten distinct values, so rows beyond ten classes exceed the distinct
                      // count.
                      return static_cast<double>(std::uniform_int_distribution<int>(0, 9)(r));
                  }},
        ShapeCase{"tenths",
                  [](std::mt19937_64& r) {
                      // Multiples of 0.1 up to 30, most of which are not exact in binary.
                      return std::uniform_int_distribution<int>(0, 300)(r) / 10.0;
                  }},
        ShapeCase{"negative",
                  [](std::mt19937_64& r) { return std::normal_distribution<double>(-50, 30)(r); }},
        ShapeCase{"runs",
                  [](std::mt19937_64& r) {
                      // Eight times in ten, a lognormal value is rounded down to a multiple of 50
                      // (137 becomes 100), which builds long runs of equal values. Otherwise it
                      // draws a uniform value below 1000.
                      return std::uniform_int_distribution<int>(0, 9)(r) < 8
                                 ? std::floor(lognormal(r) / 50) * 50
                                 : std::uniform_real_distribution<double>(0, 1000)(r);
                  }}),
    CaseName{});

const std::vector<double> SIX = {1, 2, 4, 7, 8, 9};

// SDAM 329/6 and ADAM 17; the best divisions, k = 1..6: {1..9};
// {1 2 4}{7 8 9}; {1 2}{4}{7 8 9}; {1 2}{4}{7}{8 9}; {1 2}{4}{7}{8}{9}; each
// its own.
TEST(Compare, MinimumVarianceWorkedByHand) {
    const Comparison c = compareclassings(classedstate(SIX, 1));
    ASSERT_EQ(c.rows, 6);
    // For k = 2, {1 2 4} about 7/3 gives 14/3 and {7 8 9} gives 2, so SDCM is 20/3 and GVF = 1 −
    // (20/3)/(329/6) = 289/329. For TAI, ADCM is 10/3 + 2 = 16/3, so TAI = 1 − 16/51 = 35/51.
    const double gvf[] = {0, 289.0 / 329, 314.0 / 329, 323.0 / 329, 326.0 / 329, 1};
    const double tai[] = {0, 35.0 / 51, 14.0 / 17, 15.0 / 17, 16.0 / 17, 1};
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(c.at(k, MINVARCOLUMN).gvf, gvf[k - 1]);
        EXPECT_DOUBLE_EQ(c.at(k, MINVARCOLUMN).tai, tai[k - 1]);
    }
}

// figure defaults to GVF, so only the TAI rows need to name it.
struct TargetCase {
    const char* name;
    double target;
    int fewest;
    Figure figure = Figure::Gvf;
};

class FewestClasses : public testing::TestWithParam<TargetCase> {};

// From the table's cases, fewestclasses returns the smallest k whose minimum-variance figure is at
// least the target. It returns 0 when no row reaches the target.
TEST_P(FewestClasses, MarksTheFirstRowThatReachesTheTarget) {
    const Comparison c = compareclassings(classedstate(SIX, 1));
    EXPECT_EQ(fewestclasses(c, GetParam().target, GetParam().figure), GetParam().fewest);
}

// Target 0.9: row 2 has 289/329 ≈ 0.878 and row 3 has 314/329 ≈ 0.954, so the answer is 3. The two
// cases 1e-12 either side of 289/329 pin down the boundary between rows 2 and 3.
INSTANTIATE_TEST_SUITE_P(
    Targets, FewestClasses,
    testing::Values(TargetCase{"default", DEFAULT_GVF_TARGET, 2}, TargetCase{"zero", 0, 1},
                    TargetCase{"below", -1, 1}, TargetCase{"ninety", 0.9, 3},
                    TargetCase{"justbelowtwo", 289.0 / 329 - 1e-12, 2},
                    TargetCase{"justabovetwo", 289.0 / 329 + 1e-12, 3},
                    TargetCase{"ninetynine", 0.99, 5}, TargetCase{"one", 1, 6},
                    TargetCase{"unreached", 1.01, 0},
                    // The TAI by hand above: 35/51, 14/17, 15/17, 16/17.
                    TargetCase{"taidefault", DEFAULT_GVF_TARGET, 3, Figure::Tai},
                    TargetCase{"taininety", 0.9, 5, Figure::Tai},
                    TargetCase{"taione", 1, 6, Figure::Tai}),
    CaseName{});

TEST(Compare, ReachingTheTargetExactlyCounts) {
    const Comparison c = compareclassings(classedstate(SIX, 1));
    // A target equal to row 4's own GVF returns 4, so reaching the target counts and exceeding it
    // is not required.
    EXPECT_EQ(fewestclasses(c, c.at(4, MINVARCOLUMN).gvf), 4);
}

TEST(Compare, RefusedCellsSayWhyAndShowNothing) {
    // The second argument asks for six rows although there are only four values.
    const Comparison c = compareclassings(classedstate({1, 2, 3, 4}, 1), 6);
    ASSERT_EQ(c.rows, 6);
    for (int k = 1; k <= 6; ++k) {
        for (int m = 0; m < COMPAREDCOLUMNS; ++m) {
            SCOPED_TRACE(testing::Message() << "k " << k << ", method " << COMPAREDMETHODS[m]);
            const ComparisonCell& got = c.at(k, m);
            // Codes 2 and 4 are the methods computelimits refuses when classes outnumber
            // observations, so only their cells beyond k = 4 are refused.
            const bool bypositions = COMPAREDMETHODS[m] == 2 || COMPAREDMETHODS[m] == 4;
            const bool refused = bypositions && k > 4;
            EXPECT_EQ(got.done, !refused);
            EXPECT_EQ(got.message, refused ? std::string(FEWER_OBS_THAN_CLASSES) : "");
            EXPECT_EQ(celltext(got, Figure::Gvf).empty(), refused);
            EXPECT_EQ(celltext(got, Figure::Tai).empty(), refused);
        }
    }
    // Minimum variance reaches 1 at k = 4, where each of the four values has its own class. The
    // refused rows come later and do not change the answer.
    EXPECT_EQ(fewestclasses(c, 1), 4);
}

TEST(Compare, OneRowPerNumberOfClassesUpToFifteen) {
    for (const int n : {0, 1, 7, 15, 16, 1000}) {
        SCOPED_TRACE(n);
        const AppState s = classedstate(std::vector<double>(static_cast<std::size_t>(n), 3.0), 1);
        EXPECT_EQ(comparisonrows(s), std::min(n, 15));
        EXPECT_EQ(compareclassings(s).rows, std::min(n, 15));
    }
    const AppState s = classedstate(SIX, 1);
    // A requested row count is capped at fifteen even with only six values. A negative request
    // gives no rows, and fewestclasses on an empty table returns 0.
    EXPECT_EQ(compareclassings(s, 99).rows, 15);
    EXPECT_EQ(compareclassings(s, -2).rows, 0);
    EXPECT_EQ(fewestclasses(compareclassings(s, 0), 0), 0);
}

// 0.1 added up is not a multiple of 0.1, so a mean from a plain sum would
// leave deviations, and GVF 0/0 or worse.
TEST(Compare, AllValuesEqualFitPerfectly) {
    const Comparison c = compareclassings(classedstate(std::vector<double>(7, 0.1), 1));
    ASSERT_EQ(c.rows, 7);
    for (int k = 1; k <= 7; ++k) {
        for (int m = 0; m < COMPAREDCOLUMNS; ++m) {
            SCOPED_TRACE(testing::Message() << "k " << k << ", method " << COMPAREDMETHODS[m]);
            ASSERT_TRUE(c.at(k, m).done);
            EXPECT_EQ(c.at(k, m).gvf, 1);
            EXPECT_EQ(c.at(k, m).tai, 1);
            // Even a perfect fit prints with four decimals.
            EXPECT_EQ(celltext(c.at(k, m), Figure::Gvf), "1.0000");
        }
    }
}

// Every field the classing window's picks and OK write, against a state
// that went through them: each method, a refusal (7 classes of 6 values by
// position), and typed limits taken as they stand, a reversed pair included.
TEST(Classify, IsThePicksAndOk) {
    // Typed pairs are low then high; {9, 7} is reversed on purpose.
    const std::vector<TypedLimits> typed = {{1, 4}, {9, 7}, {7, 9}};
    for (const int method : {1, 2, 3, 4, 5}) {
        for (const int k : {2, 3, 6, 7}) {
            SCOPED_TRACE(testing::Message() << "method " << method << ", k " << k);
            AppState picked = classedbefore(SIX);
            AppState classed = picked;
            newclasstable(picked, k);
            picked.method = static_cast<std::int16_t>(method);
            picked.methodname = std::string(METHODNAMES[static_cast<std::size_t>(method - 1)]);
            // For user-defined classing, the picked path types the same limits into up to three
            // classes, matching what classify receives. Later classes keep newclasstable's values.
            for (int i = 1; method == 5 && i <= k && i <= 3; ++i) {
                picked.classlow[i] = typed[static_cast<std::size_t>(i - 1)].low;
                picked.classhigh[i] = typed[static_cast<std::size_t>(i - 1)].high;
            }
            const ClassingResult ok = computelimits(picked);
            // Assignment follows only successful limits, which is what classify must also do for
            // the states to match.
            if (ok.done) assignclasses(picked);
            const ClassingOutcome r = classify(
                classed, {.classes = k, .method = static_cast<Method>(method), .typed = typed});
            EXPECT_EQ(r.done, ok.done);
            EXPECT_EQ(r.message, ok.message);
            expectsamestate(classed, picked);
        }
    }
}

// Asked to check, typed limits are refused at the first reversed class and
// nothing is assigned.
TEST(Classify, CheckedTypedLimits) {
    AppState s = classedbefore(SIX);
    const std::vector<std::int16_t> before = s.obsclass;
    // Three user-defined classes with checking on. Both {9, 7} and {8, 2} are reversed, but class
    // 2 is reported because it comes first.
    const ClassingOutcome r = classify(s, {3, Method::UserDefined, {{1, 4}, {9, 7}, {8, 2}}, true});
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.reversedclass, 2);
    EXPECT_EQ(r.message, LIMITS_REVERSED);
    EXPECT_EQ(s.obsclass, before);
    // Classes [1, 4], [4, 7] and [7, 7] pass the check. Since overlaps go to the higher class,
    // only the value 7 lands in class 3.
    EXPECT_TRUE(classify(s, {3, Method::UserDefined, {{1, 4}, {4, 7}, {7, 7}}, true}).done);
    EXPECT_EQ(s.classcount[3], 1);
}

TEST(Compare, CellTextHasFourDecimals) {
    // The trailing digits of 0.86325001 keep it above the halfway point, so it rounds up to 0.8633
    // whatever the binary form of 0.86325 would do.
    const ComparisonCell done{true, 0.97414, 0.86325001, 0, {}};
    EXPECT_EQ(celltext(done, Figure::Gvf), "0.9741");
    EXPECT_EQ(celltext(done, Figure::Tai), "0.8633");
}

} // namespace
} // namespace morvik
