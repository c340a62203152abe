#pragma once
// The minimum-variance programme transcribed loop for loop, without any
// shortcut: the reference the fast minvarlimits must match bit for bit.

#include "classing/classing.h"
#include "state/appstate.h"

#include <cstddef>
#include <limits>

namespace morvik {

inline void plainminvarlimits(AppState& s) {
    const int n = s.nobs;
    const int k = s.nclasses;
    if (k < 1 || n < k) return;
    const int cols = n + 1;
    const auto cells = static_cast<std::size_t>(k + 1) * static_cast<std::size_t>(cols);
    s.matrixcols = cols;
    s.bestcost.assign(cells, 0.0);
    s.firstindex.assign(cells, 0);
    const auto at = [cols](int c, int l) { return static_cast<std::size_t>(c) * cols + l; };
    const double inf = std::numeric_limits<double>::infinity();

    for (int c = 1; c <= k; ++c) {
        s.bestcost[at(c, 1)] = c == 1 ? 0.0 : inf;
        s.firstindex[at(c, 1)] = 1;
        for (int l = 2; l <= n; ++l)
            s.bestcost[at(c, l)] = inf;
    }
    for (int l = 2; l <= n; ++l) {
        double s1 = 0;
        double s2 = 0;
        double w = 0;
        double d = 0;
        for (int m = 1; m <= l; ++m) {
            const int i3 = l - m + 1;
            s2 = s2 + s.obsvalue[i3] * s.obsvalue[i3];
            s1 = s1 + s.obsvalue[i3];
            w = w + 1;
            d = s2 - s1 * s1 / w;
            const int i4 = i3 - 1;
            if (i4 != 0) {
                for (int c = 2; c <= k; ++c) {
                    const double candidate = d + s.bestcost[at(c - 1, i4)];
                    if (!(s.bestcost[at(c, l)] < candidate)) {
                        s.firstindex[at(c, l)] = static_cast<std::int16_t>(i3);
                        s.bestcost[at(c, l)] = candidate;
                    }
                }
            }
        }
        s.firstindex[at(1, l)] = 1;
        s.bestcost[at(1, l)] = d;
    }
    int p = n + 1;
    for (int j = 1; j <= k; ++j) {
        const int c = k - j + 1;
        const int last = p - 1;
        p = s.firstindex[at(c, last)];
        // Once sums overflow every cost is NaN and the walk can run off the
        // table; those limits are never compared, so the walk just stops.
        if (p < 1 || p > last) return;
        setfromrange(s, p, c, last);
    }
}

} // namespace morvik
