#include "classing/compare.h"

#include "classing/classing.h"
#include "classing/fit.h"
#include "state/numforms.h"

#include <algorithm>
#include <cstdint>

namespace morvik {
namespace {

constexpr int MINVAR = static_cast<int>(Method::MinimumVariance);
static_assert(COMPAREDMETHODS[MINVARCOLUMN] == MINVAR);

// A state to class in: the observations and the statistics that the limit
// methods read, without the names, which no classing reads.
AppState scratchfor(const AppState& s) {
    AppState t;
    t.nobs = s.nobs;
    std::copy_n(s.obsvalue.begin(), s.nobs + 1, t.obsvalue.begin());
    t.sumval = s.sumval;
    t.sumsq = s.sumsq;
    t.meanval = s.meanval;
    t.stdev = s.stdev;
    t.minval = s.minval;
    t.maxval = s.maxval;
    t.gap = s.gap;
    return t;
}

ComparisonCell fittedcell(const AppState& t) {
    const FitStats f = fitstats(t);
    return {true, f.gvf, f.tai, f.unclassed, {}};
}

ComparisonCell classedcell(AppState& t, int k, int method) {
    const ClassingResult r = classwith(t, k, method);
    if (!r.done) return {false, 0, 0, 0, r.message};
    return fittedcell(t);
}

// One minimum-variance run with the most classes fills the working matrices
// for every smaller number too; each smaller one needs only its backtrack.
void minvarcolumn(AppState& t, int rows, Comparison& out) {
    const int most = std::min<int>(rows, t.nobs);
    for (int k = rows; k >= 1; --k) {
        ComparisonCell& cell = out.at(k, MINVARCOLUMN);
        if (k >= most) {
            cell = classedcell(t, k, MINVAR);
        } else {
            newclasstable(t, k);
            minvarbacktrack(t);
            assignclasses(t);
            cell = fittedcell(t);
        }
    }
}

} // namespace

ClassingResult classwith(AppState& s, int k, int method) {
    newclasstable(s, k);
    s.method = static_cast<std::int16_t>(method);
    if (method >= 1 && method <= static_cast<int>(METHODNAMES.size()))
        s.methodname = std::string(METHODNAMES[static_cast<std::size_t>(method - 1)]);
    ClassingResult r = computelimits(s);
    if (r.done) assignclasses(s);
    return r;
}

int comparisonrows(const AppState& s) {
    return std::clamp<int>(s.nobs, 0, MAXCLASSES);
}

Comparison compareclassings(const AppState& s, int rows) {
    Comparison out;
    out.rows = std::clamp(rows, 0, MAXCLASSES);
    AppState t = scratchfor(s);
    for (int k = 1; k <= out.rows; ++k) {
        for (int m = 0; m < COMPAREDCOLUMNS; ++m) {
            if (m != MINVARCOLUMN)
                out.at(k, m) = classedcell(t, k, COMPAREDMETHODS[static_cast<std::size_t>(m)]);
        }
    }
    minvarcolumn(t, out.rows, out);
    return out;
}

Comparison compareclassings(const AppState& s) {
    return compareclassings(s, comparisonrows(s));
}

int fewestclasses(const Comparison& c, double target) {
    for (int k = 1; k <= c.rows; ++k) {
        const ComparisonCell& cell = c.at(k, MINVARCOLUMN);
        if (cell.done && cell.gvf >= target) return k;
    }
    return 0;
}

std::string celltext(const ComparisonCell& cell, Figure figure) {
    if (!cell.done) return {};
    return fixedform(figure == Figure::Gvf ? cell.gvf : cell.tai, 4);
}

} // namespace morvik
