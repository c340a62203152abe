#pragma once
// What the comparison window shows of a comparison of classings (see
// compareclassings) besides its cells: the sentence under the table that
// names the marked row, and the plot of a figure of the fit, the goodness of
// variance fit or the tabular accuracy, against the number of classes.

#include "classing/compare.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace morvik {

// The name of the method that column (0..COMPAREDCOLUMNS-1) compares, as the
// classing window lists it: the column's heading and the results' caption.
std::string_view comparedname(int column);

// The figure's name: "Goodness of variance fit", "Tabular accuracy".
std::string_view figurename(Figure figure);

// The caption of the threshold's box: "Minimum Variance fit to reach:",
// "Minimum Variance accuracy to reach:".
std::string targetcaption(Figure figure);

// "Minimum Variance reaches 0.80 with 4 classes" (the row fewestclasses
// marks for the figure), "Minimum Variance stays below 0.80 with up to 15
// classes" (none does); empty with no rows. The target shows with two
// decimals.
std::string marktext(const Comparison& c, double target, Figure figure = Figure::Gvf);

// A place in the plot's unit square: x to the right, y upward, both 0..1.
struct PlotPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

struct PlotTick {
    double at = 0; // along its axis, 0..1
    std::string text;
    friend bool operator==(const PlotTick&, const PlotTick&) = default;
};

struct ComparisonPlot {
    // Per compared method, in column order: the figure of every number of
    // classes it did not refuse, ascending. x is the number's place on the
    // axis, 1 at 0 and the last row at 1 (a single row stands at 0.5); y is
    // the figure, cut to 0..1.
    std::array<std::vector<PlotPoint>, COMPAREDCOLUMNS> lines;
    std::vector<PlotTick> xticks; // one per number of classes: "1", "2", ...
    std::vector<PlotTick> yticks; // "0.0", "0.2", ... "1.0"
    std::string yname;            // the figure's name, along the y axis
    double target = 0;            // height of the threshold line
    bool marked = false;          // some row reaches the target
    PlotPoint mark;               // then its Minimum Variance point
    friend bool operator==(const ComparisonPlot&, const ComparisonPlot&) = default;
};

// The plot of the figure, with target (cut to 0..1) as the threshold and the
// row that fewestclasses gives for both marked.
ComparisonPlot comparisonplot(const Comparison& c, double target, Figure figure = Figure::Gvf);

} // namespace morvik
