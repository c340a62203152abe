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

ComparisonCell fittedcell(const FitStats& f) {
    return {true, f.gvf, f.tai, f.unclassed, {}};
}

ComparisonCell classedcell(AppState& t, int k, int method) {
    const ClassingOutcome r = classify(t, {.classes = k, .method = static_cast<Method>(method)});
    if (!r.done) return {false, 0, 0, 0, r.message};
    return fittedcell(fitstats(t));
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
            cell = fittedcell(fitstats(t));
        }
    }
}

} // namespace

int comparisonrows(const AppState& s) {
    return std::clamp<int>(s.nobs, 0, MAXCLASSES);
}

Comparison compareclassings(const AppState& s, int rows) {
    Comparison out;
    out.rows = std::clamp(rows, 0, MAXCLASSES);
    // The comparison's own working tables: a whole copy, so that whatever a
    // method reads is there, and the caller's classing stays as it was.
    AppState t = s;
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

double figureof(const ComparisonCell& cell, Figure figure) {
    return figure == Figure::Gvf ? cell.gvf : cell.tai;
}

int fewestclasses(const Comparison& c, double target, Figure figure) {
    for (int k = 1; k <= c.rows; ++k) {
        const ComparisonCell& cell = c.at(k, MINVARCOLUMN);
        if (cell.done && figureof(cell, figure) >= target) return k;
    }
    return 0;
}

std::string celltext(const ComparisonCell& cell, Figure figure) {
    if (!cell.done) return {};
    return fixedform(figureof(cell, figure), 4);
}

} // namespace morvik
