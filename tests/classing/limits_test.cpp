/*
 * Checks computelimits for each method against hand-worked limits. It also covers the gap between
 * one class's upper limit and the next lower limit, the refusal by two methods when classes
 * outnumber observations, typed limits kept as they are and checked for reversal, clearing limits,
 * method codes and names, and assignclasses applied to computed limits. Every case builds its
 * state with classedstate and reads classlow and classhigh from index 1.
 */
#include "classing/classing.h"

#include "classtest.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <cmath>

#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

namespace morvik {
namespace {

using Limits = std::vector<std::pair<double, double>>;

struct LimitCase {
    const char* name;
    int method;
    std::vector<double> values;
    int k;
    Limits limits; // classes 1..k
};

class LimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(LimitTest, ComputesTheLimitsOfEveryClass) {
    const LimitCase& c = GetParam();
    AppState s = classedstate(c.values, c.k, c.method);
    const ClassingResult r = computelimits(s);
    ASSERT_TRUE(r.done);
    EXPECT_EQ(r.message, "");
    // Guards against a table row whose limits do not match its k, which would otherwise index past
    // the end.
    ASSERT_EQ(c.limits.size(), static_cast<std::size_t>(c.k));
    for (int i = 1; i <= c.k; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(s.classlow[i], c.limits[i - 1].first);
        EXPECT_DOUBLE_EQ(s.classhigh[i], c.limits[i - 1].second);
    }
}

const std::vector<double> SMALLPRIMES = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29};
const std::vector<double> SIX = {1, 2, 4, 7, 8, 9};

// Equal interval: 0 to 30 in three classes has width 10, and each lower limit is the previous
// upper plus the gap, so 10 + 0.1 = 10.1. With a gap of −2, −10 gives −12. Equal values have width
// 0, so every upper limit is 5 while later lows are 5.1.
INSTANTIATE_TEST_SUITE_P(
    Methods, LimitTest,
    testing::Values(
        LimitCase{
            "Equal", 1, {0, 3, 8, 10, 14, 20, 21, 27, 30}, 3, {{0, 10}, {10.1, 20}, {20.1, 30}}},
        LimitCase{
            "EqualNegativeGap", 1, {-20, -11, -5, 0, 10}, 3, {{-20, -10}, {-12, 0}, {-2, 10}}},
        LimitCase{"EqualAllSame", 1, {5, 5, 5}, 3, {{5, 5}, {5.1, 5}, {5.1, 5}}},
        LimitCase{"EqualOne", 1, {4, 9, 1}, 1, {{1, 9}}},
        LimitCase{"Quantiles3", 2, SMALLPRIMES, 3, {{2, 7}, {11, 17}, {19, 29}}},
        LimitCase{"Quantiles4", 2, SMALLPRIMES, 4, {{2, 5}, {7, 13}, {17, 19}, {23, 29}}},
        LimitCase{"QuantilesTies", 2, {1, 2, 2, 3}, 2, {{1, 2}, {2, 3}}},
        LimitCase{"QuantilesEach", 2, {3, 1, 2}, 3, {{1, 1}, {2, 2}, {3, 3}}},
        LimitCase{"QuantilesOne", 2, SMALLPRIMES, 1, {{2, 29}}},
        // Classes narrower than the gap of 0.1: a tenth of the values' step instead.
        LimitCase{"EqualSmallRange",
                  1,
                  {0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09},
                  4,
                  {{0.01, 0.03}, {0.031, 0.05}, {0.051, 0.07}, {0.071, 0.09}}},
        LimitCase{"StDev2", 3, {0, 5, 10}, 2, {{0, 5}, {5.1, 10}}},
        LimitCase{"StDevSmallRange", 3, {0.01, 0.05, 0.09}, 2, {{0.01, 0.05}, {0.051, 0.09}}},
        LimitCase{"StDev3", 3, {0, 5, 10}, 3, {{-2.5, 2.5}, {2.6, 7.5}, {7.6, 12.5}}},
        LimitCase{"StDev1Stretched", 3, {0, 5, 10}, 1, {{0, 10}}},
        LimitCase{"MinVar2", 4, SIX, 2, {{1, 4}, {7, 9}}},
        LimitCase{"MinVar3", 4, SIX, 3, {{1, 2}, {4, 4}, {7, 9}}},
        LimitCase{"MinVar1", 4, SIX, 1, {{1, 9}}},
        LimitCase{"MinVarEach", 4, SIX, 6, {{1, 1}, {2, 2}, {4, 4}, {7, 7}, {8, 8}, {9, 9}}},
        LimitCase{"MinVarSingle", 4, {42}, 1, {{42, 42}}},
        LimitCase{"MinVarTie", 4, {1, 2, 3}, 2, {{1, 1}, {2, 3}}}),
    CaseName{});

TEST(EqualLimits, TopLimitNeverFallsBelowTheLargestValue) {
    AppState s = classedstate({0, 0.9}, 3, 1);
    // 3 × 0.3 + 0 rounds below 0.9, so a top limit built from the width alone would leave the
    // largest value out.
    ASSERT_LT(3 * ((0.9 - 0.0) / 3) + 0.0, 0.9); // the formula alone rounds low
    computelimits(s);
    EXPECT_EQ(s.classhigh[3], 0.9);
    assignclasses(s);
    // Row 2 is 0.9, since values are stored ascending.
    EXPECT_EQ(s.obsclass[2], 3);
    EXPECT_EQ(s.classcount[3], 1);
}

struct GapCase {
    const char* name;
    std::vector<double> values;
    double width;
    double gap;
    friend void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }
};

class ClassGap : public testing::TestWithParam<GapCase> {};

// Per the table, the gap is 0.1 while classes are wider than 0.1. When they are no wider, it
// becomes a tenth of the step of the values' most decimals: two decimals give 0.001, 0.125 gives
// 0.0001, and integers give 0.1 again.
TEST_P(ClassGap, IsTheClassicGapUnlessClassesAreNoWider) {
    const GapCase& c = GetParam();
    const AppState s = classedstate(c.values, 2, 1);
    EXPECT_EQ(classgap(s, c.width), c.gap);
}

const GapCase GAPS[] = {
    {"classic", {0, 3, 30}, 10, 0.1},
    {"classic_negative", {-20, -11, 10}, 10, -2},
    {"classic_just_narrower", {0, 1}, std::nextafter(0.1, 1.0), 0.1},
    {"two_decimals", {0.01, 0.05, 0.09}, 0.016, 0.001},
    {"width_equal_to_the_gap", {0.5, 0.7}, 0.1, 0.01},
    {"exponent_form", {1e-05, 3.5e-05}, 1e-05, 1e-07},
    {"integers_all_equal", {5, 5, 5}, 0, 0.1},
    {"most_decimals_count", {0.5, 0.125, 2}, 0.05, 0.0001},
};

INSTANTIATE_TEST_SUITE_P(Limits, ClassGap, testing::ValuesIn(GAPS), CaseName{});

// Fifty rates from 0.01 to 0.09: no class of either method the gap touches
// is reversed, and Equal Interval's five classes hold every observation.
TEST(ClassGap, SmallRangeRatesGetNoReversedClass) {
    std::vector<double> rates;
    for (int i = 0; i < 50; ++i)
        rates.push_back((1 + (i * 8) / 49) / 100.0);
    for (const int method : {1, 3}) {
        for (int k = 2; k <= MAXCLASSES; ++k) {
            AppState s = classedstate(rates, k, method);
            computelimits(s);
            // A result of 0 means no class has its upper limit below its lower limit.
            EXPECT_EQ(firstreversedclass(s), 0) << "method " << method << ", " << k << " classes";
        }
    }
    AppState s = classedstate(rates, 5, 1);
    computelimits(s);
    assignclasses(s);
    for (int i = 1; i <= s.nobs; ++i)
        EXPECT_NE(s.obsclass[i], 0) << s.obsvalue[i];
}

TEST(ComputeLimits, RefusesFewerObservationsThanClassesAndChangesNothing) {
    for (const int method : {2, 4}) {
        SCOPED_TRACE(method);
        AppState s = classedstate({1, 2, 3}, 4, method);
        // Fills the limits and minimum-variance arrays with sentinel values so that any partial
        // write before the refusal would show.
        s.classlow = {0, 7, 7, 7, 7};
        s.classhigh = {0, 8, 8, 8, 8};
        s.bestcost = {1.5};
        s.firstindex = {3};
        const AppState before = s;
        const ClassingResult r = computelimits(s);
        EXPECT_FALSE(r.done);
        EXPECT_EQ(r.message, "There are fewer observations than classes.  Choose fewer classes.");
        EXPECT_EQ(s.classlow, before.classlow);
        EXPECT_EQ(s.classhigh, before.classhigh);
        EXPECT_EQ(s.bestcost, before.bestcost);
        EXPECT_EQ(s.firstindex, before.firstindex);
    }
}

TEST(ComputeLimits, OtherMethodsAcceptFewerObservations) {
    for (const int method : {1, 3, 5}) {
        SCOPED_TRACE(method);
        AppState s = classedstate({1, 2, 3}, 4, method);
        // Equal interval, standard deviation and user-defined can still produce limits with four
        // classes and three values.
        EXPECT_TRUE(computelimits(s).done);
    }
}

TEST(ComputeLimits, UserDefinedKeepsTheTypedLimits) {
    AppState s = classedstate({1, 5, 9}, 2, 5);
    s.classlow = {0, 1, 0};
    s.classhigh = {0, 4.5, 0};
    computelimits(s);
    // computelimits leaves typed limits untouched, including a second class typed as zeros.
    EXPECT_EQ(s.classlow, (std::vector<double>{0, 1, 0}));
    EXPECT_EQ(s.classhigh, (std::vector<double>{0, 4.5, 0}));
}

TEST(Method, CodesFollowTheListedNames) {
    const std::pair<Method, std::string_view> named[] = {
        {Method::EqualInterval, "Equal Interval"},
        {Method::Quantiles, "Quantiles"},
        {Method::StandardDeviation, "Standard Deviation"},
        {Method::MinimumVariance, "Minimum Variance"},
        {Method::UserDefined, "User-Defined"}};
    for (const auto& [method, name] : named) {
        AppState s;
        s.method = static_cast<std::int16_t>(method);
        // METHODNAMES is indexed by code minus one, for codes 1 to 5. A default AppState's method
        // maps to Method::None.
        EXPECT_EQ(METHODNAMES[static_cast<std::size_t>(s.method - 1)], name);
        EXPECT_EQ(methodof(s), method);
    }
    EXPECT_EQ(methodof(AppState{}), Method::None);
}

// The limits window's test of the typed limits, class by class.
struct UserLimitsCase {
    const char* name;
    Limits limits; // classes 1..k as typed
    bool accepted;
};

class UserLimitsTest : public testing::TestWithParam<UserLimitsCase> {};

// Accepted only when every class has high ≥ low. Overlaps and gaps between classes pass, equal
// limits pass, and an empty table is accepted.
TEST_P(UserLimitsTest, RefusesAnUpperLimitBelowItsLowerOne) {
    const UserLimitsCase& c = GetParam();
    AppState s = classedstate({1, 5, 9}, static_cast<int>(c.limits.size()), 5);
    for (std::size_t i = 0; i < c.limits.size(); ++i) {
        s.classlow[i + 1] = c.limits[i].first;
        s.classhigh[i + 1] = c.limits[i].second;
    }
    const ClassingResult r = checkuserlimits(s);
    EXPECT_EQ(r.done, c.accepted);
    EXPECT_EQ(r.message, c.accepted ? "" : LIMITS_REVERSED);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, UserLimitsTest,
    testing::Values(UserLimitsCase{"InOrder", {{-20, 100}, {100.5, 5000}}, true},
                    UserLimitsCase{"AllZero", {{0, 0}, {0, 0}, {0, 0}}, true},
                    UserLimitsCase{"EqualLimits", {{5, 5}}, true},
                    UserLimitsCase{"OverlapAndGapsPass", {{0, 10}, {5, 6}, {50, 60}}, true},
                    UserLimitsCase{"LastReversed", {{0, 10}, {20, 30}, {50, 40}}, false},
                    UserLimitsCase{"SeveralReversed", {{-10.5, -12}, {50, 0}}, false},
                    UserLimitsCase{"NoClassTable", {}, true}),
    CaseName{});

TEST(ClearLimits, ZeroesTheLimitsAndKeepsTheCounts) {
    AppState s = classedstate({1, 5, 9}, 2, 5);
    s.classlow = {3, 1, 2};
    s.classhigh = {3, 4.5, 9};
    s.classcount = {0, 7, 8};
    clearlimits(s);
    // Slot 0 is left as it was, and only classes 1 to k are zeroed.
    EXPECT_EQ(s.classlow, (std::vector<double>{3, 0, 0}));
    EXPECT_EQ(s.classhigh, (std::vector<double>{3, 0, 0}));
    EXPECT_EQ(s.classcount, (std::vector<std::int16_t>{0, 7, 8}));
    AppState empty;
    clearlimits(empty); // no class table yet: nothing to clear
    EXPECT_TRUE(empty.classlow.empty());
}

struct AssignCase {
    const char* name;
    int method;
    std::vector<double> values;
    int k;
    std::vector<int> classes; // rows 1..nobs
    std::vector<int> counts;  // classes 1..k
};

class AssignTest : public testing::TestWithParam<AssignCase> {};

// Rows start with a class from an earlier classing and the counts with
// leftovers, so a pass that keeps either shows.
TEST_P(AssignTest, ClassesAndCountsFromAFreshStart) {
    const AssignCase& c = GetParam();
    AppState s = classedstate(c.values, c.k, c.method);
    ASSERT_TRUE(computelimits(s).done);
    // Pass 1 starts the counts at 5, and pass 2 starts them at pass 1's results. Both passes must
    // give the same counts, so assignclasses must reset the counts rather than add to them.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        for (int i = 1; i <= s.nobs; ++i)
            s.obsclass[i] = 9;
        if (pass == 1)
            for (int j = 1; j <= c.k; ++j)
                s.classcount[j] = 5;
        assignclasses(s);
        for (int i = 1; i <= s.nobs; ++i)
            EXPECT_EQ(s.obsclass[i], c.classes[i - 1]) << "row " << i;
        for (int j = 1; j <= c.k; ++j)
            EXPECT_EQ(s.classcount[j], c.counts[j - 1]) << "class " << j;
    }
}

// SharedLimit: 2 is on the shared limit, so each 2 goes to class 2 while being counted in both
// classes, which gives counts 3 and 3 for four rows. GapLeavesOneOut: 10.05 falls between 10 and
// 10.1, so it gets class 0.
INSTANTIATE_TEST_SUITE_P(
    Passes, AssignTest,
    testing::Values(AssignCase{"SharedLimit", 2, {1, 2, 2, 3}, 2, {1, 2, 2, 2}, {3, 3}},
                    AssignCase{"GapLeavesOneOut",
                               1,
                               {0, 3, 8, 10, 10.05, 14, 20, 21, 27, 30},
                               3,
                               {1, 1, 1, 1, 0, 2, 2, 3, 3, 3},
                               {4, 2, 3}},
                    AssignCase{"Overlap", 1, {-20, -11, -5, 0, 10}, 3, {1, 2, 2, 3, 3}, {2, 3, 2}},
                    AssignCase{"MinVar", 4, {1, 2, 4, 7, 8, 9}, 3, {1, 1, 2, 3, 3, 3}, {2, 1, 3}}),
    CaseName{});

} // namespace
} // namespace morvik
