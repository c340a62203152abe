/*
 * Tests the sentence and the plot built from a Comparison's Minimum Variance column. minvarfits
 * fills that column with done cells holding the given fits for k = 1 up, and single tests add
 * cells in other columns through cells[k][column] or accuracies through at(k, MINVARCOLUMN).tai.
 * marktext names the fewest classes whose value reaches the target. comparisonplot places each
 * done cell with class counts spread over 0..1 on x and values on y, kept inside the unit square.
 */
#include "output/comparison.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvik {
namespace {

// A comparison whose Minimum Variance column holds the fits given, k = 1
// up; the other columns are refused.
Comparison minvarfits(const std::vector<double>& fits) {
    Comparison c;
    c.rows = static_cast<int>(fits.size());
    // k counts classes from 1, and fits[k - 1] is that row's fit.
    for (int k = 1; k <= c.rows; ++k) {
        ComparisonCell& cell = c.at(k, MINVARCOLUMN);
        cell.done = true;
        cell.gvf = fits[static_cast<std::size_t>(k - 1)];
    }
    return c;
}

// One marking case: its fits, the target, and the sentence expected.
struct MarkCase {
    const char* name;
    std::vector<double> fits;
    double target;
    std::string text;
};

class Mark : public testing::TestWithParam<MarkCase> {};

TEST_P(Mark, NamesTheFewestClassesOrSaysNoneReaches) {
    const MarkCase& c = GetParam();
    EXPECT_EQ(marktext(minvarfits(c.fits), c.target), c.text);
}

// The first k reaching the target is named: 0.85 at k = 3 for 0.8, and 0.7 itself at k = 2 for
// 0.7, so reaching means at or above. An unreached target names the row count, and no rows give an
// empty sentence.
const MarkCase MARKS[] = {
    {"Reached", {0, 0.7, 0.85, 0.95}, 0.8, "Minimum Variance reaches 0.80 with 3 classes"},
    {"ReachedExactly", {0, 0.7, 0.85, 0.95}, 0.7, "Minimum Variance reaches 0.70 with 2 classes"},
    {"OneClass", {0, 0.7}, 0, "Minimum Variance reaches 0.00 with 1 class"},
    {"NeverReached",
     {0, 0.7, 0.85, 0.95},
     0.99,
     "Minimum Variance stays below 0.99 with up to 4 classes"},
    {"NeverReachedWithOneRow", {0}, 0.8, "Minimum Variance stays below 0.80 with up to 1 class"},
    {"NoRows", {}, 0.8, ""},
};

// CaseName{} is passed as the name generator for the instances.
INSTANTIATE_TEST_SUITE_P(Comparison, Mark, testing::ValuesIn(MARKS), CaseName{});

TEST(ComparisonPlot, NumbersOfClassesSpanTheAxisAndFitsStandAtTheirHeight) {
    Comparison c = minvarfits({0, 0.5, 1});
    // Column 0 gets cells for k = 1 and k = 3 only.
    c.cells[1][0] = {true, 0.25, 0, 0, {}};
    c.cells[3][0] = {true, 0.75, 0, 0, {}}; // k = 2 refused: left out
    const ComparisonPlot plot = comparisonplot(c, 0.5);
    // x runs (k - 1) / (rows - 1), so k = 1, 2, 3 stand at 0, 0.5 and 1.
    EXPECT_EQ(plot.lines[0], (std::vector<PlotPoint>{{0, 0.25}, {1, 0.75}}));
    EXPECT_TRUE(plot.lines[1].empty());
    EXPECT_EQ(plot.lines[MINVARCOLUMN], (std::vector<PlotPoint>{{0, 0}, {0.5, 0.5}, {1, 1}}));
    EXPECT_EQ(plot.xticks, (std::vector<PlotTick>{{0, "1"}, {0.5, "2"}, {1, "3"}}));
    EXPECT_EQ(plot.yticks,
              (std::vector<PlotTick>{
                  {0, "0.0"}, {0.2, "0.2"}, {0.4, "0.4"}, {0.6, "0.6"}, {0.8, "0.8"}, {1, "1.0"}}));
    EXPECT_EQ(plot.target, 0.5);
    // The fit 0.5 first reaches the 0.5 target at k = 2, so the mark stands at (0.5, 0.5).
    EXPECT_TRUE(plot.marked);
    EXPECT_EQ(plot.mark, (PlotPoint{0.5, 0.5}));
}

// The tabular accuracy view: the lines, the threshold's caption, the mark
// and its sentence follow the accuracy, not the fit it is shown beside.
TEST(ComparisonPlot, TabularAccuracyIsPlottedAndMarkedOnItsOwn) {
    Comparison c = minvarfits({0, 0.85, 0.95});
    const double tai[] = {0, 0.6, 0.82};
    for (int k = 1; k <= 3; ++k)
        c.at(k, MINVARCOLUMN).tai = tai[k - 1];
    // Column 0 has only k = 2, whose accuracy 0.5 is plotted at (0.5, 0.5) in the accuracy view.
    c.cells[2][0] = {true, 0.75, 0.5, 0, {}};

    const ComparisonPlot plot = comparisonplot(c, 0.8, Figure::Tai);
    EXPECT_EQ(plot.lines[0], (std::vector<PlotPoint>{{0.5, 0.5}}));
    EXPECT_EQ(plot.lines[MINVARCOLUMN], (std::vector<PlotPoint>{{0, 0}, {0.5, 0.6}, {1, 0.82}}));
    EXPECT_EQ(plot.yname, "Tabular accuracy");
    EXPECT_TRUE(plot.marked);
    // The accuracy first reaches 0.8 at k = 3 (0.82), while the fit reaches it at k = 2 (0.85).
    EXPECT_EQ(plot.mark, (PlotPoint{1, 0.82}));
    EXPECT_EQ(marktext(c, 0.8, Figure::Tai), "Minimum Variance reaches 0.80 with 3 classes");
    EXPECT_EQ(marktext(c, 0.9, Figure::Tai),
              "Minimum Variance stays below 0.90 with up to 3 classes");
    EXPECT_EQ(targetcaption(Figure::Tai), "Minimum Variance accuracy to reach:");

    const ComparisonPlot fit = comparisonplot(c, 0.8);
    EXPECT_EQ(fit.yname, "Goodness of variance fit");
    EXPECT_EQ(fit.mark, (PlotPoint{0.5, 0.85}));
    EXPECT_EQ(marktext(c, 0.8), "Minimum Variance reaches 0.80 with 2 classes");
    EXPECT_EQ(targetcaption(Figure::Gvf), "Minimum Variance fit to reach:");
}

TEST(ComparisonPlot, OneRowStandsMidwayAndNothingLeavesTheSquare) {
    // A fit a rounding below 0 and a target above 1.
    const ComparisonPlot plot = comparisonplot(minvarfits({-1e-17}), 1.5);
    // A single row stands at x = 0.5, and the fit just below 0 is drawn at 0.
    EXPECT_EQ(plot.lines[MINVARCOLUMN], (std::vector<PlotPoint>{{0.5, 0}}));
    EXPECT_EQ(plot.xticks, (std::vector<PlotTick>{{0.5, "1"}}));
    // The target 1.5 is clamped to 1, which the fit never reaches, so nothing is marked.
    EXPECT_EQ(plot.target, 1.0);
    EXPECT_FALSE(plot.marked);
}

TEST(ComparisonPlot, NoRowsDrawNoLine) {
    // A default Comparison has no rows.
    const Comparison none;
    const ComparisonPlot plot = comparisonplot(none, 0.8);
    for (const auto& line : plot.lines)
        EXPECT_TRUE(line.empty());
    EXPECT_TRUE(plot.xticks.empty());
    EXPECT_FALSE(plot.marked);
}

} // namespace
} // namespace morvik
