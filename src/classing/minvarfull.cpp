// The full scan: every candidate of every cell, for data whose error bounds
// rule none out, such as values that share a large offset, where the plain
// programme's own rounding exceeds every difference of cost.
//
// Eight neighbouring end positions l0..l0 + 7 run side by side. Their
// downward chains add the same position at once, as in the near-set scan,
// and give the eight d of that position in one vector; each row's eight
// cells then take the position's candidates together, each lane against its
// own best with the plain programme's test, !(best < candidate). The d of a
// tile of positions stay in cache while every row takes them.
//
// The cells of the block itself are final only once their row is done, so
// the candidates whose previous cell lies in the block (first positions
// above l0) are taken last, row by row. Without NaN a cell ends with its
// least candidate at the lowest position that holds it, whatever the order:
// the two parts merge to the plain result, the lower part keeping ties.

#include "classing/minvarscan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace morvik {
namespace {

constexpr int LANES = 8;
constexpr int TILE = 512; // positions whose d every row takes while cached
constexpr int ROWS = 7;   // rows taken together: independent chains of tests

// Aligned to their size in any target: without AVX-512 a vector this wide
// would otherwise be aligned to 16 bytes, and code built for it would
// assume 64.
typedef double Lanes
    __attribute__((vector_size(LANES * sizeof(double)), aligned(LANES * sizeof(double))));
static_assert(alignof(Lanes) == sizeof(Lanes));

constexpr double INF = std::numeric_limits<double>::infinity();

// Each lane's best candidate so far and its first position, of one row.
struct Best {
    Lanes cost;
    Lanes first;
};

// COUNT rows take the candidates of positions hi down to lo, whose d are in
// d[hi - p]; row r's best is best[r], and prev[r] the row before it.
template <int COUNT>
[[gnu::always_inline]] inline void takerows(const Lanes* d, const double* const* prev, Best* best,
                                            int hi, int lo) {
    Lanes cost[COUNT];
    Lanes first[COUNT];
    for (int r = 0; r < COUNT; ++r) {
        cost[r] = best[r].cost;
        first[r] = best[r].first;
    }
    for (int p = hi; p >= lo; --p) {
        const Lanes here = d[hi - p];
        const Lanes at = Lanes{} + static_cast<double>(p);
#pragma GCC unroll 8
        for (int r = 0; r < COUNT; ++r) {
            const Lanes cand = here + prev[r][p - 1];
            const auto take = !(cost[r] < cand);
            cost[r] = take ? cand : cost[r];
            first[r] = take ? at : first[r];
        }
    }
    for (int r = 0; r < COUNT; ++r) {
        best[r].cost = cost[r];
        best[r].first = first[r];
    }
}

[[gnu::always_inline]] inline std::int64_t fullscanwith(const MinVarCells& cells, const double* x,
                                                        const double* sq) {
    const int n = cells.n;
    const int k = cells.k;
    // On the stack, where the vectors keep their alignment (a container's
    // element type would drop it).
    Lanes d[TILE];
    Best best[MAXCLASSES + 1];
    const double* prev[MAXCLASSES + 1] = {};
    for (int c = 2; c <= k; ++c)
        prev[c] = cells.costrow(c - 1);
    Lanes above[LANES - 1]; // d at positions l0 + 1.. l0 + 7
    std::int64_t tests = 0;
    for (int l0 = 2; l0 <= n; l0 += LANES) {
        const int top = std::min(n, l0 + LANES - 1);
        Lanes past; // each lane's end position plus one
        for (int j = 0; j < LANES; ++j)
            past[j] = l0 + j + 1;
        // A lane adds zeros while above its end, which leaves its sums +0
        // as the plain ones start.
        Lanes s1 = {};
        Lanes s2 = {};
        const auto step = [&](int p, bool ending, Lanes& out) {
            const Lanes at = Lanes{} + static_cast<double>(p);
            const Lanes v = Lanes{} + x[p];
            const Lanes v2 = Lanes{} + sq[p];
            const Lanes zero = {};
            s1 += ending ? (past > at ? v : zero) : v;
            s2 += ending ? (past > at ? v2 : zero) : v2;
            const Lanes w = past - at;
            out = s2 - s1 * s1 / w;
        };
        for (int p = top; p > l0; --p)
            step(p, true, above[p - l0 - 1]);
        for (int c = 2; c <= k; ++c)
            best[c] = {Lanes{} + INF, Lanes{}};
        for (int hi = l0; hi >= 2; hi -= TILE) {
            const int lo = std::max(2, hi - TILE + 1);
            for (int p = hi; p >= lo; --p)
                step(p, false, d[hi - p]);
            for (int c = 2; c <= k; c += ROWS) {
                if (k - c + 1 >= ROWS)
                    takerows<ROWS>(d, prev + c, best + c, hi, lo);
                else
                    for (int r = c; r <= k; ++r)
                        takerows<1>(d, prev + r, best + r, hi, lo);
            }
        }
        Lanes whole;
        step(1, false, whole);
        double* const row1 = cells.costrow(1);
        for (int j = 0; l0 + j <= top; ++j)
            row1[l0 + j] = whole[j];
        // The candidates above l0, in the plain order, and the merge.
        for (int c = 2; c <= k; ++c) {
            const double* const before = cells.costrow(c - 1);
            const Best& lower = best[c];
            for (int j = 0; l0 + j <= top; ++j) {
                const int l = l0 + j;
                double cost = INF;
                int first = 0;
                for (int p = l; p > l0; --p) {
                    const double cand = above[p - l0 - 1][j] + before[p - 1];
                    if (!(cost < cand)) {
                        cost = cand;
                        first = p;
                    }
                }
                if (first == 0 || !(cost < lower.cost[j])) {
                    cost = lower.cost[j];
                    first = static_cast<int>(lower.first[j]);
                }
                cells.costrow(c)[l] = cost;
                cells.firstrow(c)[l] = static_cast<std::int16_t>(first);
                tests += l - 1;
            }
        }
    }
    return tests;
}

std::int64_t fullscanplain(const MinVarCells& cells, const double* x, const double* sq) {
    return fullscanwith(cells, x, sq);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx512f")]] std::int64_t fullscan512(const MinVarCells& cells, const double* x,
                                                    const double* sq) {
    return fullscanwith(cells, x, sq);
}
#endif

} // namespace

std::int64_t fullscan(const MinVarCells& cells, std::span<const double> values, ChainWidth width) {
    std::vector<double> sq(values.size());
    for (std::size_t i = 1; i < values.size(); ++i)
        sq[i] = values[i] * values[i];
#if defined(__x86_64__) || defined(__i386__)
    if (eightlanes(width)) return fullscan512(cells, values.data(), sq.data());
#endif
    return fullscanplain(cells, values.data(), sq.data());
}

} // namespace morvik
