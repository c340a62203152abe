// The chained scan: each candidate's sum of squared deviations comes from
// running sums chained down from its end position, value by value, exactly
// as the plain programme forms them, so each d is bit-identical; each
// candidate is the same sum; and a cell skips only candidates that provably
// round above a value it already holds, so they could neither win nor tie.
// Without NaN the plain order leaves in a cell the least candidate at its
// lowest position, which no order of testing changes. Where NaN could arise
// (squares that overflow) the cells run in the plain order.

#include "classing/intrinsics.h"
#include "classing/minvarscan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace morvik {
namespace {

// Error bound. Let d be the computed value for positions i..l (w of them)
// and D the exact sum of squared deviations; S2 the exact sum of squares.
// The squares and their running sum are off by at most gamma_w * S2; the
// running sum s1 by gamma_(w-1) * A with A = sum |x| <= sqrt(w * S2), so
// s1^2 / w is off by at most gamma_(w-1) * (2 + gamma_(w-1)) * S2; the
// product, the quotient and the difference add gamma_2 * S2 and u * S2.
// Underflow in a product or quotient adds at most ETA / 2 each; sums are
// exact in the subnormal range. Altogether, with w <= n <= 32,767:
//     |d - D| <= (3w + 1) u S2 (1 + 4e-12) + (w + 3) ETA
//             <= E(l) := 4 (l + 1) u P2(l) + (l + 3) ETA
// for every class ending at l or before, P2(l) being the sum of squares of
// positions 1..l. margin() is 5 E(l) with 5 (l + 2) in place of 4 (l + 1):
// the slack absorbs the rounding of P2 (relative error below l u), of |d|
// (below P2) and of the margin arithmetic itself.
double margin(int l, double p2) {
    return 5 * (5.0 * (l + 2) * U * p2 + (l + 3) * ETA);
}

// Why a scan of cell (c, l) may stop at position i. Take a later candidate
// i' < i with b' = bestcost(c-1, i'-1) and B = bestcost(c, i-1):
//  - cell (c, i-1) tested i' too and kept no more than fl(d(i', i-1) + b'),
//    so d(i', i-1) + b' >= B - 2u|B| - ETA;
//  - exactly, D(i', l) >= D(i', i-1) + D(i, l): splitting a class never
//    raises its sum of squared deviations;
//  - each computed d is within E of its D.
// Hence d(i', l) + b' >= d(i, l) + B - 3E - 2u|B| - ETA. When that exceeds
// best + 2u|best| + ETA, more than one unit in the last place of best, the
// candidate rounds above best and can neither replace nor tie it. stopat()
// and the test in the scan carry 8u terms and 5E for the roundings of their
// own few operations. A B or a best of +infinity makes the test fail.
double stopat(double best, double margin) {
    return best + (margin + 8 * U * std::fabs(best) + 4 * ETA);
}

// The downward sums of the classes ending at LANES neighbouring positions
// l0 .. l0 + LANES - 1 are independent chains, so they advance side by side,
// each still adding in its own order. The first `depth` steps keep d for the
// scans; a lane whose scan goes deeper continues its own chain from there.
// The chains always run to position 1, which gives bestcost(1, l).
constexpr int LANES = 8;
constexpr int PAIRS = LANES / 2;

class Chains {
  public:
    // x and sq padded with LANES zeros past n, so idle lanes read in bounds.
    Chains(const double* x, const double* sq, int n)
        : x_(x), sq_(sq), stride_(n + 2 * LANES),
          d_(static_cast<std::size_t>(LANES) * static_cast<std::size_t>(stride_)) {}

    // Runs the chains ending at l0 + j, j < LANES; row[l0 + j] receives the
    // value for the whole range 1..l0 + j where that is within 1..n.
    void run(int l0, int depth, int n, double* row) {
        l0_ = l0;
        depth = std::min(depth, l0);
        // Pairs of lanes share a register; each lane keeps its own sums.
        // Lane j ends at l0 + j; step t adds position l0 + j - t, all >= 1
        // for t < l0. Lane j then has positions j..1 left.
        Pair s1[PAIRS] = {};
        Pair s2[PAIRS] = {};
        int t = 0;
        for (; t < depth; ++t) {
            const int base = l0 - t;
            const Pair w = {t + 1.0, t + 1.0};
            for (int g = 0; g < PAIRS; ++g) {
                s2[g] += load(sq_ + base + 2 * g);
                s1[g] += load(x_ + base + 2 * g);
                const Pair d = s2[g] - s1[g] * s1[g] / w;
                writable(2 * g)[base + 2 * g] = d[0];
                writable(2 * g + 1)[base + 2 * g + 1] = d[1];
            }
        }
        for (int g = 0; g < PAIRS; ++g) {
            for (int h = 0; h < 2; ++h) {
                s1_[2 * g + h] = s1[g][h];
                s2_[2 * g + h] = s2[g][h];
                low_[2 * g + h] = l0 + 2 * g + h - depth + 1;
                need_[2 * g + h] = l0 + 2 * g + h;
            }
        }
        for (; t < l0; ++t) {
            const int base = l0 - t;
            for (int g = 0; g < PAIRS; ++g) {
                s2[g] += load(sq_ + base + 2 * g);
                s1[g] += load(x_ + base + 2 * g);
            }
        }
        for (int j = 0; j < LANES && l0 + j <= n; ++j) {
            double a1 = s1[j / 2][j % 2];
            double a2 = s2[j / 2][j % 2];
            for (int p = j; p >= 1; --p) {
                a2 += sq_[p];
                a1 += x_[p];
            }
            const double w = l0 + j;
            row[l0 + j] = a2 - a1 * a1 / w;
        }
    }

    // lane(j)[i] is d of the class i..l0 + j, for i down to the lowest
    // position that ensure() was given.
    const double* lane(int j) const { return d_.data() + static_cast<std::size_t>(j) * stride_; }

    void ensure(int j, int lowest) {
        need_[j] = std::min(need_[j], lowest);
        if (lowest >= low_[j]) return;
        const int l = l0_ + j;
        const int to = std::max(1, lowest - LANES);
        double* const dj = writable(j);
        for (int p = low_[j] - 1; p >= to; --p) {
            s2_[j] += sq_[p];
            s1_[j] += x_[p];
            const double w = l - p + 1;
            dj[p] = s2_[j] - s1_[j] * s1_[j] / w;
        }
        low_[j] = to;
    }

    // The most steps any lane of the last block needed.
    int deepest() const {
        int most = 0;
        for (int j = 0; j < LANES; ++j)
            most = std::max(most, l0_ + j - need_[j] + 1);
        return most;
    }

  private:
    double* writable(int j) { return d_.data() + static_cast<std::size_t>(j) * stride_; }

    const double* x_;
    const double* sq_;
    int stride_;
    std::vector<double> d_; // lane j's d at d_[j * stride_ + i]
    int l0_ = 0;
    int low_[LANES] = {};  // lowest position with d
    int need_[LANES] = {}; // lowest position asked for
    double s1_[LANES] = {};
    double s2_[LANES] = {};
};

// One cell in the plain order: the only way when NaN may occur, since a NaN
// candidate replaces whatever came before it.
void scanplain(const double* dl, const double* prev, int l, double& best, int& first) {
    for (int i = l; i >= 2; --i) {
        const double cand = dl[i] + prev[i - 1];
        if (!(best < cand)) {
            best = cand;
            first = i;
        }
    }
}

// Skipping the short last classes. Exactly, the least cost OPT(c, j) of c
// classes over positions 1..j never falls as j grows (drop the later values
// and, where a class empties, split another), and by induction over c each
// finite computed cell is within c * G(j) of it, G(j) = E(j) + 2u P2(j) + ETA
// <= margin(j) / 5: the last class's d is within E, and the sum rounds by at
// most u times a value below 2 P2. So once bestcost(c-1, j) exceeds
// best + (2c - 1) margin / 5 + 2u|best| + ETA, every candidate whose
// previous classes end at j or later (d >= -E) rounds above best. Given a
// limit with that slack, returns such a j in c-1..top (top + 1 if none):
// a crossing found by a short walk from the last one, valid since any j
// that exceeds will do.
int toppast(const double* row, int from, int top, double limit, int& hint) {
    if (from > top) return top + 1; // fewer positions than classes: all +infinity
    int j = std::clamp(hint, from, top + 1);
    // The crossing moves little from one end position to the next.
    if (j <= top && row[j] > limit) {
        while (j > from && row[j - 1] > limit)
            --j;
    } else {
        while (j <= top && !(row[j] > limit))
            ++j;
    }
    hint = j;
    return j;
}

// The candidates of a full chunk, positions lo..lo + SIZE - 1, from their
// d and previous costs: the least, and a bit for each position holding it.
// Without NaN the order of taking the least does not matter.
class PairChunk {
  public:
    static constexpr int SIZE = 16;
    [[gnu::always_inline]] PairChunk(const double* d, const double* before) {
        for (int q = 0; q < SIZE / 2; ++q)
            v_[q] = load(d + 2 * q) + load(before + 2 * q);
    }
    [[gnu::always_inline]] double least() const {
        Pair low = v_[0];
        for (int q = 1; q < SIZE / 2; ++q)
            low = v_[q] < low ? v_[q] : low;
        return low[1] < low[0] ? low[1] : low[0];
    }
    [[gnu::always_inline]] std::uint64_t where(double least) const {
        const Pair at = {least, least};
        std::uint64_t where = 0;
        for (int q = 0; q < SIZE / 2; ++q) {
            const auto same = v_[q] == at;
            where |= static_cast<std::uint64_t>(same[0] & 1) << (2 * q);
            where |= static_cast<std::uint64_t>(same[1] & 1) << (2 * q + 1);
        }
        return where;
    }

  private:
    Pair v_[SIZE / 2];
};

#if defined(__x86_64__) || defined(__i386__)
// Eight vectors: the fewer the reductions, the fewer the waits on them.
class Chunk512 {
  public:
    static constexpr int SIZE = 64;
    [[gnu::target("avx512f")]] Chunk512(const double* d, const double* before) {
        for (int q = 0; q < 8; ++q)
            v_[q] = _mm512_add_pd(_mm512_loadu_pd(d + 8 * q), _mm512_loadu_pd(before + 8 * q));
    }
    [[gnu::target("avx512f")]] double least() const {
        const __m512d low =
            _mm512_min_pd(_mm512_min_pd(_mm512_min_pd(v_[0], v_[1]), _mm512_min_pd(v_[2], v_[3])),
                          _mm512_min_pd(_mm512_min_pd(v_[4], v_[5]), _mm512_min_pd(v_[6], v_[7])));
        return _mm512_reduce_min_pd(low);
    }
    [[gnu::target("avx512f")]] std::uint64_t where(double least) const {
        const __m512d at = _mm512_set1_pd(least);
        std::uint64_t where = 0;
        for (int q = 0; q < 8; ++q)
            where |= std::uint64_t{_mm512_cmp_pd_mask(v_[q], at, _CMP_EQ_OQ)} << (8 * q);
        return where;
    }

  private:
    __m512d v_[8];
};
#endif

// A cell's result is its least (cost, position) pair. The cell first tries
// the position that won the cell to its left, which usually gives a best
// close to the final one at once; then it tests chunks of Chunk::SIZE positions
// from the top limit down, looking closer only at a chunk whose least
// candidate does not exceed best. Returns the number of candidates tested,
// that first try included.
template <class Chunk>
[[gnu::always_inline]] inline int scanpruned(Chains& chains, int lane, const double* prev,
                                             const double* own, int c, int l, int guess,
                                             int& tophint, double slack, double& best, int& first) {
    const double* const dl = chains.lane(lane);
    first = std::numeric_limits<int>::max(); // no candidate yet: any one wins
    const auto take = [&](int p) {
        const double cand = dl[p] + prev[p - 1];
        const bool better = cand < best || (cand == best && p < first);
        best = better ? cand : best;
        first = better ? p : first;
    };
    const int g = std::clamp(guess, 2, l);
    chains.ensure(lane, g);
    take(g);
    double stop = stopat(best, slack);
    int i = std::min(
        l, toppast(prev, c - 1, l - 1, best + (c * slack + 8 * U * std::fabs(best)), tophint));
    const int start = i;
    while (i >= 2) {
        const int lo = std::max(2, i - (Chunk::SIZE - 1));
        chains.ensure(lane, lo);
        if (i - lo == Chunk::SIZE - 1) {
            const Chunk chunk(dl + lo, prev + lo - 1);
            const double least = chunk.least();
            if (least <= best) {
                // The lowest position holding the least value, without a branch.
                const int p = lo + std::countr_zero(chunk.where(least));
                if (least < best) {
                    best = least;
                    first = p;
                    stop = stopat(best, slack);
                } else {
                    first = std::min(first, p);
                }
            }
        } else {
            for (int p = lo; p <= i; ++p)
                take(p);
            stop = stopat(best, slack);
        }
        i = lo - 1;
        // Candidates lo - 1 and below: see stopat().
        const double b = own[lo - 1];
        if ((dl[lo] + b) - 8 * U * std::fabs(b) > stop) break;
    }
    return start - i + 1;
}

// The values padded with LANES zeros past n, so idle lanes read in bounds;
// their squares; the prefix sums of the squares, for the error bounds.
struct ChainInput {
    std::vector<double> x;
    std::vector<double> sq;
    std::vector<double> p2;
    bool prune = true; // false when sums or squares could overflow and void the bounds
};

ChainInput chaininput(std::span<const double> values, int n) {
    const auto cols = static_cast<std::size_t>(n) + 1;
    ChainInput in{std::vector<double>(cols + LANES), std::vector<double>(cols + LANES),
                  std::vector<double>(cols)};
    for (int i = 1; i <= n; ++i) {
        in.x[i] = values[static_cast<std::size_t>(i)];
        in.sq[i] = in.x[i] * in.x[i];
        in.p2[i] = in.p2[i - 1] + in.sq[i];
        if (!(std::fabs(in.x[i]) * n <= 1e150)) in.prune = false;
    }
    return in;
}

// Cells (2..k, l) for the end position l, whose d values are in the lane.
template <class Chunk>
[[gnu::always_inline]] inline std::int64_t scancolumn(const MinVarCells& cells,
                                                      const ChainInput& in, Chains& chains,
                                                      int lane, int l, std::vector<int>& tophint) {
    const double* const dl = chains.lane(lane);
    const double slack = margin(l, in.p2[l]);
    std::int64_t tests = 0;
    for (int c = 2; c <= cells.k; ++c) {
        const double* const prev = cells.costrow(c - 1);
        double* const own = cells.costrow(c);
        std::int16_t* const firsts = cells.firstrow(c);
        double best = own[l];
        int first = firsts[l];
        if (!in.prune) {
            chains.ensure(lane, 2);
            scanplain(dl, prev, l, best, first);
            tests += l - 1;
        } else {
            tests += scanpruned<Chunk>(chains, lane, prev, own, c, l, firsts[l - 1], tophint[c],
                                       slack, best, first);
        }
        own[l] = best;
        firsts[l] = static_cast<std::int16_t>(first);
    }
    return tests;
}

// Every cell, column by column, each cell's chunks taken Chunk by Chunk.
template <class Chunk>
[[gnu::always_inline]] inline std::int64_t stepwise(const MinVarCells& cells,
                                                    const ChainInput& in) {
    const int n = cells.n;
    Chains chains(in.x.data(), in.sq.data(), n);
    int depth = 4 * LANES;
    std::vector<int> tophint(static_cast<std::size_t>(cells.k) + 1);
    std::int64_t tests = 0;
    for (int l0 = 2; l0 <= n; l0 += LANES) {
        chains.run(l0, depth, n, cells.costrow(1));
        for (int l = l0; l < l0 + LANES && l <= n; ++l)
            tests += scancolumn<Chunk>(cells, in, chains, l - l0, l, tophint);
        // The next block's classes reach about as deep as this one's.
        depth = chains.deepest() + LANES;
    }
    return tests;
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx512f")]] std::int64_t stepwise512(const MinVarCells& cells,
                                                    const ChainInput& in) {
    return stepwise<Chunk512>(cells, in);
}
#endif

} // namespace

std::int64_t chainedscan(const MinVarCells& cells, std::span<const double> values,
                         ChainWidth width) {
    std::int64_t tests = 0;
    switch (nearscan(cells, values, width, tests)) {
    case NearScan::done:
        return tests;
    case NearScan::unbounded:
    case NearScan::toowide:
        return tests + fullscan(cells, values, width);
    case NearScan::unsuited:
        break;
    }
    const ChainInput in = chaininput(values, cells.n);
#if defined(__x86_64__) || defined(__i386__)
    if (eightlanes(width)) return tests + stepwise512(cells, in);
#endif
    return tests + stepwise<PairChunk>(cells, in);
}

} // namespace morvik
