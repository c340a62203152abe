/*
 * Checks how class limits become legend text. roundestbetween picks the decimal with fewest digits
 * in a half-open gap, and groupedform writes numbers with thousands separators. roundedlimits
 * turns a state's class table into shown limits, marking with LIMIT_MARK those kept exact, and
 * makelegend and palettenote build rows, counts and notes. States come from loadrecords and
 * newclasstable, with class arrays indexed from 1. A seeded random sweep checks that rounding
 * never moves an observation out of its class.
 */
#include "map/legend.h"

#include "casename.h"
#include "classing/classing.h"
#include "import/importer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace morvik {

// gtest finds this overload by argument lookup and uses it in failure messages. Decimal{8, 5}
// prints as 8e5, meaning 800,000.
void PrintTo(const Decimal& d, std::ostream* os) {
    *os << d.digits << "e" << d.exponent;
}

namespace {

struct RoundestCase {
    const char* name;
    double a, b;
    std::optional<Decimal> roundest;
};

class RoundestTest : public testing::TestWithParam<RoundestCase> {};

// The result must lie in (a, b]. In the population gap the middle is 788,425.5, and the nearest
// one-digit candidate is 800,000, hence {8, 5}. In (0.0004, 0.01] the middle 0.0052 picks 0.005.
// An empty gap, a reversed gap and adjacent doubles all give nullopt.
TEST_P(RoundestTest, FewestDigitsThenNearestTheMiddle) {
    const RoundestCase& c = GetParam();
    const std::optional<Decimal> r = roundestbetween(c.a, c.b);
    EXPECT_EQ(r, c.roundest);
    if (r) {
        EXPECT_GT(r->value(), c.a);
        EXPECT_LE(r->value(), c.b);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, RoundestTest,
    testing::Values(RoundestCase{"population", 576851, 1000000, Decimal{8, 5}},
                    RoundestCase{"upperendincluded", 4.5, 5, Decimal{5, 0}},
                    RoundestCase{"lowerendexcluded", 5, 5.6, Decimal{53, -1}},
                    RoundestCase{"poweroften", 999, 1001, Decimal{1, 3}},
                    RoundestCase{"twodigits", 0.12, 0.13, Decimal{13, -2}},
                    RoundestCase{"fourdigits", 1234, 1236, Decimal{1235, 0}},
                    RoundestCase{"smallerunitnearer", 0.0004, 0.01, Decimal{5, -3}},
                    RoundestCase{"zeroinside", -5, 3, Decimal{0, 0}},
                    RoundestCase{"zeroattop", -3, 0, Decimal{0, 0}},
                    RoundestCase{"zeroatbottomexcluded", 0, 0.35, Decimal{2, -1}},
                    RoundestCase{"negative", -1000000, -600000, Decimal{-8, 5}},
                    RoundestCase{"huge", 1e20, 3e20, Decimal{2, 20}},
                    RoundestCase{"tiny", 1.23e-9, 1.27e-9, Decimal{125, -11}},
                    RoundestCase{"nogap", 5, 5, std::nullopt},
                    RoundestCase{"reversed", 7, 5, std::nullopt},
                    RoundestCase{"adjacentdoubles", 1.0, std::nextafter(1.0, 2.0), std::nullopt}),
    CaseName{});

struct GroupedCase {
    const char* name;
    Decimal d;
    std::string text;
};

class GroupedTest : public testing::TestWithParam<GroupedCase> {};

// Up to 1E+14 the text is positional, and from 1E+15 it is in exponent form. 0.005 stays
// positional while 5E-05 does not, and the exponent has an upper-case E and two digits.
TEST_P(GroupedTest, SeparatesThousands) {
    EXPECT_EQ(groupedform(GetParam().d), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Decimals, GroupedTest,
    testing::Values(GroupedCase{"million", {1, 6}, "1,000,000"},
                    GroupedCase{"hundredthousands", {8, 5}, "800,000"},
                    GroupedCase{"three", {125, 0}, "125"}, GroupedCase{"four", {1235, 0}, "1,235"},
                    GroupedCase{"fraction", {12345678, -2}, "123,456.78"},
                    GroupedCase{"leadingzero", {-25, -2}, "-0.25"},
                    GroupedCase{"smallfraction", {5, -3}, "0.005"},
                    GroupedCase{"zero", {0, 0}, "0"},
                    GroupedCase{"largestpositional", {1, 14}, "100,000,000,000,000"},
                    GroupedCase{"exponentabove", {1, 15}, "1E+15"},
                    GroupedCase{"exponentbelow", {5, -5}, "5E-05"}),
    CaseName{});

// 1/3 shows fifteen significant digits, and a whole value such as -1234.0 drops its fraction.
TEST(Grouped, DoublesKeepTheirShownDigits) {
    EXPECT_EQ(groupedform(3377.5), "3,377.5");
    EXPECT_EQ(groupedform(-0.25), "-0.25");
    EXPECT_EQ(groupedform(1234567.891), "1,234,567.891");
    EXPECT_EQ(groupedform(-1234.0), "-1,234");
    EXPECT_EQ(groupedform(0.0), "0");
    EXPECT_EQ(groupedform(1e-5), "1E-05");
    EXPECT_EQ(groupedform(1.0 / 3), "0.333333333333333");
}

// A state classed by hand: values with their classes, and the class table.
struct Classed {
    std::vector<std::pair<double, int>> values;
    std::vector<std::pair<double, double>> table; // classes 1..k
};

// Every record is named "o", since only values and classes matter here. newclasstable makes a
// table of k classes first, and its limits are then filled at indexes 1..k.
AppState classedbyhand(const Classed& c) {
    AppState s;
    std::vector<Record> records;
    for (const auto& [v, cls] : c.values)
        records.push_back({"o", v});
    loadrecords(s, records, "Hand");
    newclasstable(s, static_cast<int>(c.table.size()));
    for (std::size_t i = 0; i < c.table.size(); ++i) {
        s.classlow[i + 1] = c.table[i].first;
        s.classhigh[i + 1] = c.table[i].second;
    }
    // loadrecords sorts by value; the hand-made values come in ascending order.
    for (std::size_t i = 0; i < c.values.size(); ++i)
        s.obsclass[i + 1] = static_cast<std::int16_t>(c.values[i].second);
    return s;
}

using Texts = std::vector<std::string>;

struct LimitsCase {
    const char* name;
    Classed classed;
    Texts lows, highs;
};

class RoundedLimitsTest : public testing::TestWithParam<LimitsCase> {};

// The text must end with LIMIT_MARK exactly when the exact flag is set.
TEST_P(RoundedLimitsTest, ShowsTheRoundedOrMarkedLimits) {
    const LimitsCase& c = GetParam();
    const std::vector<ClassLimits> limits = roundedlimits(classedbyhand(c.classed));
    Texts lows, highs;
    for (const ClassLimits& l : limits) {
        lows.push_back(l.low.text);
        highs.push_back(l.high.text);
        EXPECT_EQ(l.low.exact, l.low.text.ends_with(LIMIT_MARK));
        EXPECT_EQ(l.high.exact, l.high.text.ends_with(LIMIT_MARK));
    }
    EXPECT_EQ(lows, c.lows);
    EXPECT_EQ(highs, c.highs);
}

// In separated, the break between 4 and 10 becomes 7, the middle. Between 12 and 100, 60 is the
// one-digit value nearest the middle, 56. In millions the middle of 980,000 to 4,100,000 is
// 2,540,000, nearest 3,000,000. In lastclassonitsbreak the break lands on 3, the last class's only
// value, so its high becomes 4. In emptymiddleclass, class 2 holds no value, so the limits around
// it keep the table's values and carry the mark.
INSTANTIATE_TEST_SUITE_P(
    ByHand, RoundedLimitsTest,
    testing::Values(
        LimitsCase{"separated",
                   {{{1, 1}, {2, 1}, {4, 1}, {10, 2}, {11, 2}, {12, 2}, {100, 3}, {120, 3}},
                    {{1, 4}, {10, 12}, {100, 120}}},
                   {"1", "7", "60"},
                   {"7", "60", "120"}},
        LimitsCase{"millions",
                   {{{576851, 1}, {980000, 1}, {4100000, 2}, {39538223, 2}},
                    {{576851, 980000}, {4100000, 39538223}}},
                   {"0", "3,000,000"},
                   {"3,000,000", "40,000,000"}},
        LimitsCase{"onevalueontopofthebreak",
                   {{{1, 1}, {3, 1}, {5, 2}}, {{1, 3}, {5, 5}}},
                   {"1", "4"},
                   {"4", "5"}},
        LimitsCase{"lastclassonitsbreak",
                   {{{1, 1}, {2, 1}, {2.4, 1}, {3, 2}}, {{1, 2.4}, {3, 3}}},
                   {"1", "3"},
                   {"3", "4"}},
        LimitsCase{"negativetozero",
                   {{{-3.2, 1}, {-0.4, 1}, {0.5, 2}, {18.37, 2}}, {{-3.2, -0.4}, {0.5, 18.37}}},
                   {"-4", "0"},
                   {"0", "20"}},
        LimitsCase{"oneclass", {{{12, 1}, {47, 1}}, {{12, 47}}}, {"10"}, {"50"}},
        LimitsCase{"oneclassonevalue", {{{7, 1}, {7, 1}}, {{7, 7}}}, {"7"}, {"7"}},
        LimitsCase{"emptymiddleclass",
                   {{{1, 1}, {2, 1}, {8, 3}, {9, 3}}, {{1, 2.5}, {3, 5}, {5.5, 9}}},
                   {"1", "3*", "5.5*"},
                   {"2.5*", "5*", "9"}},
        LimitsCase{
            "overlapping", {{{4, 2}, {8, 1}}, {{1, 1000}, {3, 5}}}, {"8", "3*"}, {"1,000*", "4"}}),
    CaseName{});

// Without rounding, the limits are the table's values with a leading blank. Counts come from the
// feature classes: 1 occurs three times and 2 once.
TEST(Legend, ExactLimitsInStrformWithCountsAndNoData) {
    const AppState s =
        classedbyhand({{{23, 1}, {458, 1}, {6732, 2}}, {{23, 3377.5}, {3377.6, 6732}}});
    AppState t = s;
    t.title = "Sample data";
    t.methodname = "Equal Interval";
    const Palette p{{rgb(0xffeda0), rgb(0xf03b20)}, false, true};
    const std::vector<int> features = {1, 2, 0, 1, 1, 0, 5};
    const Legend legend = makelegend(t, features, p, false);
    EXPECT_EQ(legend.title, "Sample data");
    EXPECT_EQ(legend.method, "Equal Interval");
    EXPECT_EQ(legend.classes, "2 classes");
    ASSERT_EQ(legend.rows.size(), 3u);
    EXPECT_EQ(legend.rows[0].colour, rgb(0xffeda0));
    EXPECT_EQ(legend.rows[0].low, " 23");
    EXPECT_EQ(legend.rows[0].high, " 3377.5");
    EXPECT_EQ(legend.rows[0].count, " 3");
    EXPECT_EQ(legend.rows[0].range, "23 \u2013 3377.5");
    EXPECT_EQ(legend.rows[1].low, " 3377.6");
    EXPECT_EQ(legend.rows[1].count, " 1");
    EXPECT_FALSE(legend.rows[1].nodata);
    EXPECT_EQ(legend.rows[2].label, "No data");
    EXPECT_TRUE(legend.rows[2].nodata);
    EXPECT_EQ(legend.rows[2].colour, NODATA_FILL);
    EXPECT_EQ(legend.rows[2].count, " 3"); // two of class 0, one of no class there is
    EXPECT_EQ(legend.note, "");
}

// With rounding, class 2 holds none of the features {1, 3}, so its count is 0 and its limits are
// marked. Row 3 is the no-data row and has no range. A single class reads "1 class".
TEST(Legend, RoundedLimitsAndTheirNote) {
    AppState s = classedbyhand({{{1, 1}, {2, 1}, {8, 3}, {9, 3}}, {{1, 2.5}, {3, 5}, {5.5, 9}}});
    const Palette p{{rgb(1), rgb(2), rgb(3)}, false, true};
    const Legend rounded = makelegend(s, std::vector<int>{1, 3}, p, true);
    EXPECT_EQ(rounded.classes, "3 classes");
    EXPECT_EQ(rounded.rows[1].low, "3*");
    EXPECT_EQ(rounded.rows[1].range, "3* \u2013 5*");
    EXPECT_EQ(rounded.rows[3].range, "");
    EXPECT_EQ(rounded.rows[1].count, " 0");
    EXPECT_EQ(rounded.note, LIMIT_NOTE);
    newclasstable(s, 1);
    s.classlow[1] = 1;
    s.classhigh[1] = 9;
    EXPECT_EQ(makelegend(s, std::vector<int>{}, p, true).classes, "1 class");
}

// Five YlOrRd classes are within its nine and marked safe. Twelve classes exceed nine, so the
// colours are interpolated and lose the mark. Set1 asked for two classes takes the colours of its
// three-class scheme.
TEST(PaletteNote, SaysInterpolatedAndSafe) {
    const ColourScheme& ylorrd = *findscheme("YlOrRd");
    EXPECT_EQ(palettenote(ylorrd, 5, schemecolours(ylorrd, 5, false)), "Colour-blind safe.");
    EXPECT_EQ(palettenote(ylorrd, 12, schemecolours(ylorrd, 12, false)),
              "Interpolated in CIELAB: YlOrRd defines at most 9 classes. "
              "Not marked colour-blind safe.");
    const ColourScheme& set1 = *findscheme("Set1");
    EXPECT_EQ(palettenote(set1, 2, schemecolours(set1, 2, false)),
              "Colours of the 3-class scheme. Not marked colour-blind safe.");
}

// Random data of several shapes, classed by each method into every number of
// classes the method takes.
std::vector<double> randomvalues(std::mt19937_64& rng, int shape) {
    // Sizes run from 1 to 120, so small samples can stop k below MAXCLASSES. Rounding in shapes 0
    // and 1 and the five levels of shape 2 produce ties.
    std::uniform_int_distribution<int> size(1, 120);
    const int n = size(rng);
    std::vector<double> v;
    std::lognormal_distribution<double> lognormal(10, 2);
    std::normal_distribution<double> normal(0, 5);
    std::uniform_int_distribution<int> few(0, 4);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < n; ++i) {
        switch (shape) {
        case 0:
            v.push_back(std::round(lognormal(rng)));
            break; // counts
        case 1:
            v.push_back(std::round(normal(rng) * 100) / 100);
            break; // percent changes
        case 2:
            v.push_back(few(rng) * 2.5);
            break; // many ties
        case 3:
            v.push_back(unit(rng) * 1e-6);
            break; // tiny
        default:
            v.push_back(1e12 + unit(rng) * 1e9);
            break; // large, narrow
        }
    }
    return v;
}

// Each rounded low must be at most x. x must be below a rounded high, except in the top class,
// where it may equal it. Marked limits are the table's own values and are checked in checkrising.
void checkinside(const AppState& s, const std::vector<ClassLimits>& limits) {
    const int k = s.nclasses;
    for (int row = 1; row <= s.nobs; ++row) {
        const double x = s.obsvalue[row];
        const int c = s.obsclass[row];
        if (c < 1) continue; // in no class, so no limit can move it
        const ClassLimits& l = limits[static_cast<std::size_t>(c - 1)];
        if (!l.low.exact) {
            EXPECT_LE(l.low.value, x) << "row " << row << " class " << c;
        }
        if (!l.high.exact && c < k) {
            EXPECT_LT(x, l.high.value) << "row " << row << " class " << c;
        }
        if (!l.high.exact && c == k) {
            EXPECT_LE(x, l.high.value) << "row " << row;
        }
    }
}

// A rounded low must be below its rounded high, except for one class over a single repeated value.
// A rounded low must equal the previous class's high, so classes share their breaks. A marked
// limit must equal the class table's value.
void checkrising(const AppState& s, const std::vector<ClassLimits>& limits) {
    for (std::size_t c = 0; c < limits.size(); ++c) {
        const ClassLimits& l = limits[c];
        if (!l.low.exact && !l.high.exact) {
            if (s.nclasses == 1 && s.minval == s.maxval)
                EXPECT_EQ(l.low.value, l.high.value);
            else
                EXPECT_LT(l.low.value, l.high.value) << "class " << c + 1;
        }
        if (c > 0 && !l.low.exact) {
            EXPECT_EQ(l.low.value, limits[c - 1].high.value);
        }
        if (l.low.exact) {
            EXPECT_EQ(l.low.value, s.classlow[c + 1]);
        }
        if (l.high.exact) {
            EXPECT_EQ(l.high.value, s.classhigh[c + 1]);
        }
    }
}

// held has nclasses + 1 slots, so class 0 (no class) has a place and is then ignored.
bool everyclassheld(const AppState& s) {
    std::vector<bool> held(static_cast<std::size_t>(s.nclasses) + 1, false);
    for (int row = 1; row <= s.nobs; ++row)
        held[static_cast<std::size_t>(s.obsclass[row])] = true;
    for (int c = 1; c <= s.nclasses; ++c)
        if (!held[static_cast<std::size_t>(c)]) return false;
    return true;
}

// The fixed seed makes any failure repeat. trial % 5 cycles through the shapes, and each trial
// runs methods 1 to 4 for every k up to MAXCLASSES or the value count, whichever is smaller.
TEST(RoundedLimits, RandomDataKeepsEveryObservationInItsClass) {
    std::mt19937_64 rng(17);
    int checked = 0, marked = 0;
    for (int trial = 0; trial < 150; ++trial) {
        const std::vector<double> values = randomvalues(rng, trial % 5);
        std::vector<Record> records;
        for (double v : values)
            records.push_back({"o", v});
        AppState s; // each classing starts afresh from the limits
        loadrecords(s, records, "random");
        for (int method = 1; method <= 4; ++method) {
            for (int k = 1; k <= std::min<int>(MAXCLASSES, static_cast<int>(values.size())); ++k) {
                newclasstable(s, k);
                s.method = static_cast<std::int16_t>(method);
                // ASSERT_TRUE stops the test when a method leaves its table unfinished, so the
                // checks never run on half-made limits.
                ASSERT_TRUE(computelimits(s).done);
                assignclasses(s);
                SCOPED_TRACE("trial " + std::to_string(trial) + " method " +
                             std::to_string(method) + " k " + std::to_string(k));
                const std::vector<ClassLimits> limits = roundedlimits(s);
                ASSERT_EQ(limits.size(), static_cast<std::size_t>(k));
                checkinside(s, limits);
                checkrising(s, limits);
                bool anymarked = false;
                for (const ClassLimits& l : limits)
                    anymarked = anymarked || l.low.exact || l.high.exact;
                // Classes that each hold a value leave a gap at every break.
                if (everyclassheld(s)) {
                    EXPECT_FALSE(anymarked);
                }
                ++checked;
                marked += anymarked;
            }
        }
    }
    // The two bounds ensure the sweep met both cases with marks and cases without them.
    EXPECT_GT(marked, 0); // the ties and empty classes were met
    EXPECT_LT(marked, checked);
}

} // namespace
} // namespace morvik
