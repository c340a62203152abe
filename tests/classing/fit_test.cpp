/*
 * Checks fitstats, which measures squared and absolute deviations of the classed observations
 * about their overall mean (SDAM, ADAM) and about each class mean (SDCM, ADCM). From these it
 * derives GVF as 1 − SDCM/SDAM and TAI as 1 − ADCM/ADAM, and it summarises each class. withclasses
 * sets each row's class directly, so hand-worked partitions can include unclassed rows, classes
 * past the table, empty classes and no data. Other tests run a real classing to check overlapping
 * limits, and scale by powers of two to check that extreme magnitudes leave the figures unchanged.
 */
#include "classing/fit.h"

#include "classing/classing.h"
#include "classtest.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

namespace morvik {
namespace {

// Values given in ascending order, so that classes[i] is the class of row i + 1.
AppState withclasses(const std::vector<double>& values, int k, const std::vector<int>& classes) {
    AppState s = classedstate(values, k);
    for (std::size_t i = 0; i < classes.size(); ++i)
        s.obsclass[i + 1] = static_cast<std::int16_t>(classes[i]);
    return s;
}

struct FitCase {
    const char* name;
    std::vector<double> values;
    int k;
    std::vector<int> classes;
    double sdam, sdcm, adam, adcm, gvf, tai;
    int unclassed;
};

class FitTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitTest, WorkedByHand) {
    const FitCase& c = GetParam();
    // For example, in "twopairs" the values {1, 2, 4, 5} have mean 3, so SDAM is 4+1+1+4 = 10 and
    // ADAM is 6. The class means 1.5 and 4.5 give SDCM 1 and ADCM 2, so GVF is 0.9 and TAI is 1 −
    // 2/6.
    const FitStats f = fitstats(withclasses(c.values, c.k, c.classes));
    EXPECT_DOUBLE_EQ(f.sdam, c.sdam);
    EXPECT_DOUBLE_EQ(f.sdcm, c.sdcm);
    EXPECT_DOUBLE_EQ(f.adam, c.adam);
    EXPECT_DOUBLE_EQ(f.adcm, c.adcm);
    EXPECT_DOUBLE_EQ(f.gvf, c.gvf);
    EXPECT_DOUBLE_EQ(f.tai, c.tai);
    EXPECT_EQ(f.unclassed, c.unclassed);
    EXPECT_EQ(f.classed, static_cast<int>(c.values.size()) - c.unclassed);
    // classes holds one slot per class plus slot 0.
    EXPECT_EQ(f.classes.size(), static_cast<std::size_t>(c.k) + 1);
}

// In "outsiderleftout", only 1, 2 and 3 are classed, so the overall mean is 2, not one pulled up
// by 50: SDAM 2, SDCM 0.5 and GVF 0.75. A class of 5 in a two-class table is counted as unclassed
// in the same way. With nothing to measure (none classed, no observations, or all equal), GVF and
// TAI are 1.
INSTANTIATE_TEST_SUITE_P(
    Partitions, FitTest,
    testing::Values(
        FitCase{"twopairs", {1, 2, 4, 5}, 2, {1, 1, 2, 2}, 10, 1, 6, 2, 0.9, 1 - 2.0 / 6, 0},
        FitCase{"oneclass", {1, 2, 3}, 1, {1, 1, 1}, 2, 2, 2, 2, 0, 0, 0},
        FitCase{"threeofsix",
                {1, 2, 4, 7, 8, 9},
                3,
                {1, 1, 2, 3, 3, 3},
                329.0 / 6,
                2.5,
                17,
                3,
                314.0 / 329,
                14.0 / 17,
                0},
        FitCase{"eachitsown", {1, 2, 4}, 3, {1, 2, 3}, 14.0 / 3, 0, 10.0 / 3, 0, 1, 1, 0},
        // Sums of squares would lose every digit here; deviations keep them.
        FitCase{"largeoffset",
                {1e12 + 1, 1e12 + 2, 1e12 + 4, 1e12 + 5},
                2,
                {1, 1, 2, 2},
                10,
                1,
                6,
                2,
                0.9,
                1 - 2.0 / 6,
                0},
        FitCase{"outsiderleftout", {1, 2, 3, 50}, 2, {1, 2, 2, 0}, 2, 0.5, 2, 1, 0.75, 0.5, 1},
        FitCase{"classbeyondthetable", {1, 2, 3, 50}, 2, {1, 2, 2, 5}, 2, 0.5, 2, 1, 0.75, 0.5, 1},
        FitCase{"emptyclasses", {1, 3}, 3, {3, 3}, 2, 2, 2, 2, 0, 0, 0},
        // 0.1 + 0.1 + 0.1 is not 0.3: a mean from a plain sum is off.
        FitCase{"allequal", {0.1, 0.1, 0.1, 0.1, 0.1}, 2, {1, 1, 2, 2, 2}, 0, 0, 0, 0, 1, 1, 0},
        FitCase{"noneclassed", {1, 2, 3}, 2, {0, 0, 0}, 0, 0, 0, 0, 1, 1, 3},
        FitCase{"noobservations", {}, 2, {}, 0, 0, 0, 0, 1, 1, 0}),
    CaseName{});

// Counts and extremes are compared exactly; mean and stdev within a few units in the last place.
void expectclass(const ClassFit& got, int count, double smallest, double largest, double mean,
                 double stdev) {
    EXPECT_EQ(got.count, count);
    EXPECT_EQ(got.smallest, smallest);
    EXPECT_EQ(got.largest, largest);
    EXPECT_DOUBLE_EQ(got.mean, mean);
    EXPECT_DOUBLE_EQ(got.stdev, stdev);
}

TEST(FitStats, SummarisesEveryClass) {
    // Class 1 {1, 2} has squared deviations 0.5, which over n − 1 = 1 gives stdev √0.5. Class 3
    // {7, 8, 9} gives 2/2, so stdev 1. Slot 0 and the empty class 4 stay zero even though the
    // value 12 is unclassed.
    const FitStats f = fitstats(withclasses({1, 2, 4, 7, 8, 9, 12}, 4, {1, 1, 2, 3, 3, 3, 0}));
    ASSERT_EQ(f.classes.size(), 5u);
    expectclass(f.classes[0], 0, 0, 0, 0, 0);
    expectclass(f.classes[1], 2, 1, 2, 1.5, std::sqrt(0.5));
    expectclass(f.classes[2], 1, 4, 4, 4, 0);
    expectclass(f.classes[3], 3, 7, 9, 8, 1);
    expectclass(f.classes[4], 0, 0, 0, 0, 0);
}

// -11 lies in classes 1 and 2, 0 in classes 2 and 3; each belongs to the
// higher one.
TEST(FitStats, OverlappingLimitsCountEachObservationOnce) {
    // Equal interval limits here are [−20, −10], [−12, 0] and [−2, 10], so −11 and 0 each fall in
    // two classes.
    AppState s = classedstate({-20, -11, -5, 0, 10}, 3, 1);
    ASSERT_TRUE(computelimits(s).done);
    assignclasses(s);
    // The counts add up to 7 for 5 observations, because each shared value is counted in both of
    // its classes.
    ASSERT_EQ(s.classcount, (std::vector<std::int16_t>{0, 2, 3, 2}));
    const FitStats f = fitstats(s);
    EXPECT_EQ(f.classes[1].count, 1);
    EXPECT_EQ(f.classes[2].count, 2);
    EXPECT_EQ(f.classes[3].count, 2);
    EXPECT_EQ(f.classed, 5);
    // Classes {-20}, {-11, -5}, {0, 10}; mean -5.2.
    EXPECT_DOUBLE_EQ(f.sdcm, 18 + 50);
    EXPECT_DOUBLE_EQ(f.sdam, 14.8 * 14.8 + 5.8 * 5.8 + 0.2 * 0.2 + 5.2 * 5.2 + 15.2 * 15.2);
}

std::uint64_t bits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

// Scaling by 2^p changes no figure but the units: squares of the smallest
// values would underflow and those of the largest overflow if summed as they
// stand.
TEST(FitStats, PowersOfTwoChangeOnlyTheUnits) {
    // A fixed seed keeps the data the same on every run.
    std::mt19937_64 rng(16);
    std::uniform_int_distribution<int> draw(0, 5000);
    std::vector<double> values(300);
    for (double& v : values)
        v = draw(rng) / 7.0;
    AppState base = classedstate(values, 6, 2);
    ASSERT_TRUE(computelimits(base).done);
    assignclasses(base);
    const FitStats f = fitstats(base);
    // Bounding GVF strictly between 0.9 and 1 makes the bitwise comparisons below meaningful,
    // rather than a match of 0 or 1.
    ASSERT_LT(f.gvf, 1);
    ASSERT_GT(f.gvf, 0.9);
    // Values reach about 714. At p = 1010 they sit near the top of the double range, so their
    // squares would overflow; at −530 and −1000 the squares fall below the normal range.
    for (const int p : {-1000, -530, 500, 1010}) {
        SCOPED_TRACE(p);
        AppState scaled = base;
        for (int i = 1; i <= scaled.nobs; ++i)
            scaled.obsvalue[i] = std::ldexp(base.obsvalue[i], p);
        const FitStats g = fitstats(scaled);
        EXPECT_EQ(bits(g.gvf), bits(f.gvf));
        EXPECT_EQ(bits(g.tai), bits(f.tai));
        // The expected SDAM moves by 2p in the exponent. At p = 1010 the expectation itself is
        // infinite, and at −1000 it is zero.
        EXPECT_EQ(g.sdam, std::ldexp(f.sdam, 2 * p));
        for (int c = 1; c <= 6; ++c) {
            EXPECT_EQ(g.classes[c].mean, std::ldexp(f.classes[c].mean, p)) << "class " << c;
            EXPECT_EQ(g.classes[c].stdev, std::ldexp(f.classes[c].stdev, p)) << "class " << c;
        }
    }
}

} // namespace
} // namespace morvik
