/*
 * Turns a Comparison into the plot and the sentences that the comparison window shows. placeof
 * spreads row numbers 1..rows over 0..1 and heightof cuts a cell's figure to 0..1. lineof uses
 * both to make one column's line, and comparisonplot gathers every column's line, the ticks and
 * the mark at the row that fewestclasses picks.
 */
#include "output/comparison.h"

#include "state/appstate.h"
#include "state/numforms.h"

#include <algorithm>

namespace morvik {
namespace {

constexpr int YTICKS = 5; // steps of 0.2

double placeof(int k, int rows) {
    if (rows <= 1) return 0.5;
    // With 5 rows, row 1 stands at 0, row 3 at 0.5 and row 5 at 1.
    return static_cast<double>(k - 1) / static_cast<double>(rows - 1);
}

double heightof(const ComparisonCell& cell, Figure figure) {
    return std::clamp(figureof(cell, figure), 0.0, 1.0);
}

std::vector<PlotPoint> lineof(const Comparison& c, int column, Figure figure) {
    std::vector<PlotPoint> line;
    for (int k = 1; k <= c.rows; ++k) {
        const ComparisonCell& cell = c.at(k, column);
        // A cell that is not done adds no point, so a line can have fewer points than there are
        // rows.
        if (cell.done) line.push_back({placeof(k, c.rows), heightof(cell, figure)});
    }
    return line;
}

} // namespace

std::string_view comparedname(int column) {
    // The column gives a method number counted from 1, hence the -1 into METHODNAMES.
    const int method = COMPAREDMETHODS[static_cast<std::size_t>(column)];
    return METHODNAMES[static_cast<std::size_t>(method - 1)];
}

std::string_view figurename(Figure figure) {
    return figure == Figure::Gvf ? "Goodness of variance fit" : "Tabular accuracy";
}

std::string targetcaption(Figure figure) {
    return std::string(comparedname(MINVARCOLUMN)) +
           (figure == Figure::Gvf ? " fit" : " accuracy") + " to reach:";
}

std::string marktext(const Comparison& c, double target, Figure figure) {
    if (c.rows < 1) return {};
    const std::string method(comparedname(MINVARCOLUMN));
    const std::string level = fixedform(target, 2);
    // fewestclasses returns 0 or less when no row reaches the target.
    if (const int k = fewestclasses(c, target, figure); k > 0)
        return method + " reaches " + level + " with " + classesform(k);
    return method + " stays below " + level + " with up to " + classesform(c.rows);
}

ComparisonPlot comparisonplot(const Comparison& c, double target, Figure figure) {
    ComparisonPlot plot;
    for (int m = 0; m < COMPAREDCOLUMNS; ++m)
        plot.lines[static_cast<std::size_t>(m)] = lineof(c, m, figure);
    for (int k = 1; k <= c.rows; ++k)
        plot.xticks.push_back({placeof(k, c.rows), intform(k)});
    for (int i = 0; i <= YTICKS; ++i) {
        // With YTICKS 5 the ticks stand at 0, 0.2, ... 1.
        const double at = static_cast<double>(i) / YTICKS;
        plot.yticks.push_back({at, fixedform(at, 1)});
    }
    plot.yname = figurename(figure);
    // Only the drawn line is cut to 0..1; fewestclasses below is given the target as passed.
    plot.target = std::clamp(target, 0.0, 1.0);
    if (const int k = fewestclasses(c, target, figure); k > 0) {
        plot.marked = true;
        plot.mark = {placeof(k, c.rows), heightof(c.at(k, MINVARCOLUMN), figure)};
    }
    return plot;
}

} // namespace morvik
