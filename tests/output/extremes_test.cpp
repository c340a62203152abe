// Data sets at the edges of the magnitudes the import accepts, and just
// beyond them. An accepted one goes through every method and every output
// with every number finite and no NaN or infinity in any text; a refused one
// names its line.
#include "classing/classing.h"
#include "import/importer.h"
#include "output/graph.h"
#include "output/listing.h"
#include "output/results.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace morvik {
namespace {

constexpr double HUGEST = std::numeric_limits<double>::max();
constexpr double ABOVEMAX = 0x1.0000000000001p480;  // the next double above MAXMAGNITUDE
constexpr double BELOWMIN = 0x1.fffffffffffffp-401; // the next double below MINMAGNITUDE

// The shortest text that reads back as v.
std::string numbertext(double v) {
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return std::string(buf, end);
}

std::string datafile(const std::vector<double>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i)
        text += "obs" + std::to_string(i + 1) + ", " + numbertext(values[i]) + "\r\n";
    return text;
}

// n values m, -m, m, ...: the largest n times the sum of squares.
std::vector<double> alternating(double m, int n) {
    std::vector<double> values;
    for (int i = 0; i < n; ++i)
        values.push_back(i % 2 == 0 ? m : -m);
    return values;
}

// 1..n times unit.
std::vector<double> steps(double unit, int n) {
    std::vector<double> values;
    for (int i = 1; i <= n; ++i)
        values.push_back(unit * i);
    return values;
}

std::string fault(int line, const std::string& what) {
    return "Problem reading data at line " + std::to_string(line) + ": the value is too " + what +
           " to class.  Please fix it.";
}

struct ExtremeCase {
    const char* name;
    std::string text;
    std::string error; // empty: accepted
};

// The graph window's axes.
const Segment LINE1{1200, 720, 1200, 5520};
const Segment LINE2{1200, 5520, 7080, 5520};

GraphGeometry plot(const AppState& s) {
    return graphgeometry(s, LINE1, LINE2, true);
}

// The first of numbers that is not finite, as text; empty when all are.
std::string notfinite(const std::vector<double>& numbers) {
    const auto bad =
        std::find_if(numbers.begin(), numbers.end(), [](double v) { return !std::isfinite(v); });
    return bad == numbers.end()
               ? ""
               : "#" + std::to_string(bad - numbers.begin()) + ": " + std::to_string(*bad);
}

// The first line that shows a NaN or an infinity ("nan", "inf" in any
// case); empty when none does.
std::string numberword(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos)
            return line;
    }
    return "";
}

void expectstatisticsfinite(const AppState& s) {
    EXPECT_EQ(notfinite({s.sumval, s.sumsq, s.meanval, s.stdev, s.minval, s.maxval, s.gap}), "");
    EXPECT_EQ(
        notfinite(std::vector<double>(s.obsvalue.begin() + 1, s.obsvalue.begin() + s.nobs + 1)),
        "");
    // Every nonzero statistic is a normal double: no precision lost to underflow.
    for (const double v : {s.sumval, s.sumsq, s.meanval, s.stdev, s.gap})
        EXPECT_TRUE(v == 0 || std::isnormal(v)) << v;
}

// Limits as a user may type them: the whole range of doubles.
void typelimits(AppState& s) {
    for (int i = 1; i <= s.nclasses; ++i) {
        s.classlow[i] = -HUGEST;
        s.classhigh[i] = HUGEST;
    }
}

// The minimum-variance costs of every cell that a division reaches (c <= l);
// the others keep the +infinity they start from.
std::vector<double> reachedcosts(const AppState& s) {
    std::vector<double> costs;
    for (int c = 1; c <= s.nclasses; ++c)
        for (int l = c; l <= s.nobs; ++l)
            costs.push_back(s.bestcost[static_cast<std::size_t>(c) * s.matrixcols + l]);
    return costs;
}

void expectoutputsclean(const AppState& s) {
    const ResultsLists lists = resultslists(s);
    for (const auto* list :
         {&lists.observations, &lists.classes, &lists.lows, &lists.highs, &lists.counts})
        EXPECT_EQ(numberword(*list), "") << "results list";
    EXPECT_EQ(numberword(reportlines(s)), "") << "report";
    EXPECT_EQ(numberword({resultsfile(s)}), "") << "results file";
    EXPECT_EQ(numberword(listinglines(s)), "") << "listing";
    const StatCaptions stats = statcaptions(s);
    EXPECT_EQ(numberword({stats.minimum, stats.maximum, stats.mean, stats.stdev}), "");
    const GraphLabels labels = graphlabels(s);
    EXPECT_EQ(numberword({labels.top, labels.bottom, labels.last}), "") << "graph labels";
    const std::vector<Point> dots = plot(s).dots;
    const auto off = std::count_if(dots.begin(), dots.end(), [](const Point& dot) {
        return dot.x < LINE2.x1 || dot.x > LINE2.x2 || dot.y < LINE1.y1 || dot.y > LINE1.y2;
    });
    EXPECT_EQ(off, 0) << "dots off the axes";
}

// The methods with the numbers of classes given, then every output.
void classeverything(AppState& s, std::initializer_list<int> methods = {1, 2, 3, 4, 5},
                     std::initializer_list<int> counts = {1, 2, 7, MAXCLASSES}) {
    for (const int method : methods) {
        for (const int k : counts) {
            SCOPED_TRACE(std::string(METHODNAMES[method - 1]) + ", " + std::to_string(k) +
                         " classes");
            newclasstable(s, k);
            s.method = static_cast<std::int16_t>(method);
            s.methodname = METHODNAMES[method - 1];
            if (method == 5) typelimits(s);
            if (!computelimits(s).done) {
                EXPECT_LT(s.nobs, k);
                continue;
            }
            assignclasses(s);
            EXPECT_EQ(notfinite(s.classlow), "") << "low limit";
            EXPECT_EQ(notfinite(s.classhigh), "") << "high limit";
            if (method == 4) {
                EXPECT_EQ(notfinite(reachedcosts(s)), "") << "cost";
            }
            if (method == 2 || method == 4) {
                const auto unclassed =
                    std::count(s.obsclass.begin() + 1, s.obsclass.begin() + s.nobs + 1, 0);
                EXPECT_EQ(unclassed, 0);
            }
            expectoutputsclean(s);
        }
    }
}

class Extremes : public testing::TestWithParam<ExtremeCase> {};

TEST_P(Extremes, ClassedFinitelyOrRefusedWithTheLine) {
    const ExtremeCase& c = GetParam();
    AppState s;
    const ImportResult r = importtext(s, c.text, "Extremes");
    if (!c.error.empty()) {
        EXPECT_EQ(r.status, ImportStatus::Refused);
        EXPECT_EQ(r.message, c.error);
        EXPECT_EQ(s.nobs, 0);
        return;
    }
    ASSERT_EQ(r.status, ImportStatus::Success) << r.message;
    expectstatisticsfinite(s);
    classeverything(s);
}

INSTANTIATE_TEST_SUITE_P(
    Data, Extremes,
    testing::Values(
        ExtremeCase{"largestalternating", datafile(alternating(MAXMAGNITUDE, 1000)), ""},
        ExtremeCase{"largestequal", datafile(std::vector<double>(1000, MAXMAGNITUDE)), ""},
        ExtremeCase{"largestspread",
                    datafile({-MAXMAGNITUDE, -MAXMAGNITUDE / 3, 0, MAXMAGNITUDE / 7, MAXMAGNITUDE}),
                    ""},
        ExtremeCase{"smallestalternating", datafile(alternating(MINMAGNITUDE, 1000)), ""},
        ExtremeCase{"smalleststeps", datafile(steps(MINMAGNITUDE, 30)), ""},
        ExtremeCase{"smallestnearzero",
                    datafile({0, MINMAGNITUDE, -MINMAGNITUDE, 0x1.0000000000001p-400, 0}), ""},
        ExtremeCase{"widest",
                    datafile({-MAXMAGNITUDE, -MINMAGNITUDE, 0, MINMAGNITUDE, 1, MAXMAGNITUDE}), ""},
        ExtremeCase{"zeros", "a, 0\r\nb, -0\r\nc, 0.000e-999\r\n", ""},
        ExtremeCase{"fullrange", datafile({-1.7e308, 1.7e308}), fault(1, "large")},
        ExtremeCase{"e154", datafile({1, 2, 1e154}), fault(3, "large")},
        ExtremeCase{"justabovelargest", datafile({ABOVEMAX}), fault(1, "large")},
        ExtremeCase{"negativeabovelargest", datafile({1, -ABOVEMAX}), fault(2, "large")},
        ExtremeCase{"largestdouble", datafile({1, HUGEST}), fault(2, "large")},
        ExtremeCase{"eminus163", datafile({1, 1e-163}), fault(2, "small")},
        ExtremeCase{"justbelowsmallest", datafile({BELOWMIN}), fault(1, "small")},
        ExtremeCase{"negativebelowsmallest", datafile({0, -BELOWMIN}), fault(2, "small")},
        ExtremeCase{"subnormal", datafile({1, 2, 5e-324}), fault(3, "small")},
        ExtremeCase{"belowdoubles", "a, 1\r\nb, 1e-400\r\n", fault(2, "small")},
        ExtremeCase{"longfraction", "a, 0." + std::string(400, '0') + "1\r\n", fault(1, "small")}),
    CaseName{});

// n distinct values just within m in magnitude, of one sign or of both in
// turn (distinct, since the sort exchanges equal values too and would take
// quadratic time over a full table of ties).
std::vector<double> nearly(double m, int n, bool alternate) {
    std::vector<double> values;
    for (int i = 0; i < n; ++i)
        values.push_back((alternate && i % 2 == 1 ? -m : m) * (1 - i * 0x1p-20));
    return values;
}

// A full table holds the largest sums: n times the sum of squares and the
// square of the sum. Minimum variance, quadratic in n, is left to the sets
// of 1000 above.
TEST(Extremes, FullTablesStayFinite) {
    const std::vector<std::vector<double>> sets = {nearly(MAXMAGNITUDE, MAXOBS, true),
                                                   nearly(-MAXMAGNITUDE, MAXOBS, false),
                                                   nearly(2 * MINMAGNITUDE, MAXOBS, true)};
    for (const std::vector<double>& values : sets) {
        SCOPED_TRACE(values[0]);
        AppState s;
        ASSERT_EQ(importtext(s, datafile(values), "full").status, ImportStatus::Success);
        EXPECT_EQ(s.nobs, MAXOBS);
        expectstatisticsfinite(s);
        classeverything(s, {1, 2, 3, 5}, {MAXCLASSES});
    }
}

// Classing depends on how values compare, not on their scale: the same data
// scaled by a power of two within the accepted magnitudes fall into the same
// classes by every method, and plot at the same places. (A negative minimum
// makes gap scale with the data.)
TEST(Extremes, ScaledCopiesClassAlike) {
    std::vector<double> base;
    for (int i = 0; i < 15; ++i) {
        base.push_back(-3 - 0.25 * i);
        base.push_back(40 + 1.5 * i);
    }
    const auto classes = [&](double scale, int method) {
        std::vector<double> values;
        for (const double v : base)
            values.push_back(v * scale);
        AppState s;
        EXPECT_EQ(importtext(s, datafile(values), "scaled").status, ImportStatus::Success);
        newclasstable(s, 2);
        s.method = static_cast<std::int16_t>(method);
        computelimits(s);
        assignclasses(s);
        const GraphGeometry g = plot(s);
        return std::tuple(std::vector<std::int16_t>(s.classcount.begin(), s.classcount.end()),
                          g.dots, g.breaks);
    };
    for (int method = 1; method <= 4; ++method) {
        SCOPED_TRACE(METHODNAMES[method - 1]);
        const auto plain = classes(1, method);
        EXPECT_EQ(classes(0x1p-395, method), plain);
        EXPECT_EQ(classes(0x1p474, method), plain);
    }
    EXPECT_EQ(std::get<0>(classes(0x1p-395, 4)), (std::vector<std::int16_t>{0, 15, 15}));
}

} // namespace
} // namespace morvik
