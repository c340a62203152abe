#pragma once
// The comparison of classings: for every number of classes and every method
// that computes its own limits, how well the classing fits, each classed
// exactly as the classing window's OK would class it.

#include "classing/classing.h"
#include "state/appstate.h"

#include <array>
#include <cstddef>
#include <string>

namespace morvik {

// The methods compared, in column order: Equal Interval, Quantiles,
// Standard Deviation, Minimum Variance.
inline constexpr std::array<int, 4> COMPAREDMETHODS = {1, 2, 3, 4};
inline constexpr int COMPAREDCOLUMNS = static_cast<int>(COMPAREDMETHODS.size());
inline constexpr int MINVARCOLUMN = 3;

// The Minimum Variance GVF that fewestclasses looks for unless told another.
inline constexpr double DEFAULT_GVF_TARGET = 0.80;

struct ComparisonCell {
    bool done = false; // false: the method refused this number of classes
    double gvf = 0;
    double tai = 0;
    int unclassed = 0;   // observations the classing leaves in no class
    std::string message; // when refused, what the classing window says
};

struct Comparison {
    int rows = 0; // numbers of classes 1..rows
    // cells[k][m]: k classes by method COMPAREDMETHODS[m]; row 0 holds none.
    // The cells' own initializers start them: a {} here, or on a whole
    // Comparison, crashes clang 14.
    std::array<std::array<ComparisonCell, COMPAREDCOLUMNS>, MAXCLASSES + 1> cells;

    ComparisonCell& at(int k, int column) {
        return cells[static_cast<std::size_t>(k)][static_cast<std::size_t>(column)];
    }
    const ComparisonCell& at(int k, int column) const {
        return cells[static_cast<std::size_t>(k)][static_cast<std::size_t>(column)];
    }
};

// The numbers of classes compared: 1..min(MAXCLASSES, nobs).
int comparisonrows(const AppState& s);

// Classes the imported data by every compared method into 1..rows classes
// (rows is cut to MAXCLASSES) on a copy of the record, and
// gives each classing's GVF and TAI (see fitstats). s is left as it was.
Comparison compareclassings(const AppState& s, int rows);
Comparison compareclassings(const AppState& s);

// The two figures of a classing's fit that a comparison gives.
enum class Figure { Gvf, Tai };

// The cell's figure, that of a refused cell being 0.
double figureof(const ComparisonCell& cell, Figure figure);

// The fewest classes whose Minimum Variance figure (its GVF unless told
// another) is at least target; 0 when no row reaches it.
int fewestclasses(const Comparison& c, double target = DEFAULT_GVF_TARGET,
                  Figure figure = Figure::Gvf);

// What a cell shows: the figure with four decimals, or nothing when the
// method refused (its message then says why).
std::string celltext(const ComparisonCell& cell, Figure figure);

} // namespace morvik
