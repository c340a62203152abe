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
//
// Most candidates need not be taken one by one: a row skips a tile when
// even the least d of the tile plus the least previous cost it reads rounds
// above every lane's best, since rounding never reverses an order. For the
// previous costs each block keeps its rows' least once they are final.
//
// On large tables a second thread takes every other block. Its lower part
// reaches only up to the block before it, which the first thread is still
// taking, and so waits for nothing; only its few last candidates wait for
// that block's cells.

#include "classing/minvarscan.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

namespace morvik {
namespace {

constexpr int LANES = 8;
constexpr int TILE = 128; // positions every row takes, or skips, while their d are cached
constexpr int ROWS = 7;   // rows taken together: independent chains of tests
static_assert(TILE % LANES == 0);

// Aligned to their size in any target: without AVX-512 a vector this wide
// would otherwise be aligned to 16 bytes, and code built for it would
// assume 64.
typedef double Lanes
    __attribute__((vector_size(LANES * sizeof(double)), aligned(LANES * sizeof(double))));
static_assert(alignof(Lanes) == sizeof(Lanes));

// Each lane's best candidate so far and its first position, of one row.
struct Best {
    Lanes cost;
    Lanes first;
};

// COUNT rows take the candidates of positions hi down to lo, whose d are in
// d[hi - p]; row r's best is *best[r], and prev[r] the row before it.
template <int COUNT>
[[gnu::always_inline]] inline void takerows(const Lanes* d, const double* const* prev,
                                            Best* const* best, int hi, int lo) {
    Lanes cost[COUNT];
    Lanes first[COUNT];
    for (int r = 0; r < COUNT; ++r) {
        cost[r] = best[r]->cost;
        first[r] = best[r]->first;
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
        best[r]->cost = cost[r];
        best[r]->first = first[r];
    }
}

// The same for any count of rows from 1 to COUNT.
template <int COUNT>
[[gnu::always_inline]] inline void takesome(int count, const Lanes* d, const double* const* prev,
                                            Best* const* best, int hi, int lo) {
    if constexpr (COUNT > 1) {
        if (count < COUNT) return takesome<COUNT - 1>(count, d, prev, best, hi, lo);
    }
    takerows<COUNT>(d, prev, best, hi, lo);
}

// What both threads share: the cells, the values and their squares, and how
// far each thread has come.
struct FullInput {
    const MinVarCells& cells;
    const double* x;
    const double* sq;
    std::atomic<int> lower{0}; // pairs of blocks whose lower block is done
    std::atomic<int> upper{0}; // and whose upper one is
    // least[r * blocks + b]: the least cost of row r among block b's
    // columns, once they are final; until then -infinity, which bounds
    // nothing.
    std::vector<double> least;
    int blocks;
};

// One block of eight end positions, l0..l0 + 7: its chains, and the
// candidates of its cells taken in two parts. On the stack, where the
// vectors keep their alignment (a container's element type would drop it).
class Block {
  public:
    explicit Block(const MinVarCells& cells) : cells_(cells) {
        for (int c = 2; c <= cells.k; ++c)
            prev_[c] = cells.costrow(c - 1);
    }

    // The candidates at positions split down to 2, whose previous cells
    // are all final, and row 1; keeps d above split for later.
    [[gnu::always_inline]] void lower(const FullInput& in, int l0, int split) {
        const int k = cells_.k;
        l0_ = l0;
        split_ = split;
        top_ = std::min(cells_.n, l0 + LANES - 1);
        for (int j = 0; j < LANES; ++j)
            past_[j] = l0 + j + 1;
        s1_ = Lanes{};
        s2_ = Lanes{};
        for (int p = top_; p > split; --p)
            step(in, p, true, above_[p - split - 1]);
        for (int c = 2; c <= k; ++c)
            best_[c] = {Lanes{} + INF, Lanes{}};
        // Tiles of whole blocks of previous cells, as split starts a block.
        for (int hi = split; hi >= 2; hi -= TILE) {
            const int lo = std::max(2, hi - TILE + 1);
            Lanes dleast = Lanes{} + INF;
            for (int p = hi; p >= lo; --p) {
                step(in, p, false, d_[hi - p]);
                dleast = d_[hi - p] < dleast ? d_[hi - p] : dleast;
            }
            // A row whose every candidate here rounds above its best skips
            // the tile: fl(d + b) >= fl(least d + least b).
            const double* prev[MAXCLASSES];
            Best* best[MAXCLASSES];
            int rows = 0;
            for (int c = 2; c <= k; ++c) {
                const double bound = leastbefore(in, c - 1, lo - 1, hi - 1);
                const auto out = dleast + bound > best_[c].cost;
                bool all = true;
                for (int j = 0; j < LANES; ++j)
                    all = all && out[j] != 0;
                if (all) continue;
                prev[rows] = prev_[c];
                best[rows] = &best_[c];
                ++rows;
            }
            for (int r = 0; r < rows; r += ROWS)
                takesome<ROWS>(std::min(ROWS, rows - r), d_, prev + r, best + r, hi, lo);
            tests_ += std::int64_t{rows} * (hi - lo + 1) * (top_ - l0 + 1);
        }
        Lanes whole;
        step(in, 1, false, whole);
        double* const row1 = cells_.costrow(1);
        for (int j = 0; l0 + j <= top_; ++j)
            row1[l0 + j] = whole[j];
    }

    // The candidates above split, in the plain order, row by row once the
    // rows' cells up to the block are final, and the merge. Returns the
    // number of candidates the block's cells tested.
    std::int64_t upper(FullInput& in) {
        std::int64_t tests = tests_;
        tests_ = 0;
        for (int c = 2; c <= cells_.k; ++c) {
            const double* const before = prev_[c];
            const Best& lower = best_[c];
            for (int j = 0; l0_ + j <= top_; ++j) {
                const int l = l0_ + j;
                double cost = INF;
                int first = 0;
                for (int p = l; p > split_; --p) {
                    const double cand = above_[p - split_ - 1][j] + before[p - 1];
                    if (!(cost < cand)) {
                        cost = cand;
                        first = p;
                    }
                }
                if (first == 0 || !(cost < lower.cost[j])) {
                    cost = lower.cost[j];
                    first = static_cast<int>(lower.first[j]);
                }
                cells_.costrow(c)[l] = cost;
                cells_.firstrow(c)[l] = static_cast<std::int16_t>(first);
                tests += l - split_;
            }
        }
        const int b = (l0_ - 2) / LANES;
        for (int r = 1; r < cells_.k; ++r) {
            const double* const row = cells_.costrow(r);
            // NOLINTNEXTLINE(bugprone-misplaced-widening-cast): below least.size(), an int
            in.least[static_cast<std::size_t>(r * in.blocks + b)] =
                *std::min_element(row + l0_, row + top_ + 1);
        }
        return tests;
    }

  private:
    // The least cost of row r at columns from..to, a whole number of
    // blocks after column 1.
    double leastbefore(const FullInput& in, int r, int from, int to) const {
        double least = INF;
        if (from == 1) {
            least = cells_.costrow(r)[1];
            from = 2;
        }
        if (from > to) return least;
        const double* const row = in.least.data() + static_cast<std::size_t>(r * in.blocks);
        for (int b = (from - 2) / LANES; b <= (to - 2) / LANES; ++b)
            least = std::min(least, row[b]);
        return least;
    }

    // Position p into every lane's chain; d into out. A lane adds zeros
    // while above its end, which leaves its sums +0 as the plain ones start.
    [[gnu::always_inline]] void step(const FullInput& in, int p, bool ending, Lanes& out) {
        const Lanes at = Lanes{} + static_cast<double>(p);
        const Lanes v = Lanes{} + in.x[p];
        const Lanes v2 = Lanes{} + in.sq[p];
        const Lanes zero = {};
        s1_ += ending ? (past_ > at ? v : zero) : v;
        s2_ += ending ? (past_ > at ? v2 : zero) : v2;
        const Lanes w = past_ - at;
        out = s2_ - s1_ * s1_ / w;
    }

    Lanes d_[TILE];
    Best best_[MAXCLASSES + 1];
    Lanes above_[2 * LANES - 1]; // d at positions split + 1.. top
    Lanes past_;                 // each lane's end position plus one
    Lanes s1_;
    Lanes s2_;
    const MinVarCells& cells_;
    const double* prev_[MAXCLASSES + 1] = {};
    int l0_ = 0;
    int split_ = 0;
    int top_ = 0;
    std::int64_t tests_ = 0; // in the lower part, so far
};

// Blocks one after another. Pair t, the blocks at l0 = 2 + 16 t and
// l0 + 8, splits at l0: on two threads the lower block is this thread's, and
// its next pair waits for the other thread's upper block to end.
[[gnu::always_inline]] inline std::int64_t fullblocks(FullInput& in, bool two) {
    Block block(in.cells);
    std::int64_t tests = 0;
    const int n = in.cells.n;
    for (int t = 0, l0 = 2; l0 <= n; ++t, l0 += 2 * LANES) {
        if (two) waitfor(in.upper, [t](int done) { return done >= t; });
        block.lower(in, l0, l0);
        tests += block.upper(in);
        if (two) publish(in.lower, t + 1);
        if (!two && l0 + LANES <= n) {
            block.lower(in, l0 + LANES, l0 + LANES);
            tests += block.upper(in);
        }
    }
    return tests;
}

// The other thread's part: each pair's upper block, split at the lower's
// l0, so that all but its last few candidates need nothing of the pair.
[[gnu::always_inline]] inline std::int64_t fullupper(FullInput& in) {
    Block block(in.cells);
    std::int64_t tests = 0;
    const int n = in.cells.n;
    for (int t = 0, l0 = 2; l0 + LANES <= n; ++t, l0 += 2 * LANES) {
        block.lower(in, l0 + LANES, l0);
        waitfor(in.lower, [t](int done) { return done > t; });
        tests += block.upper(in);
        publish(in.upper, t + 1);
    }
    publish(in.upper, std::numeric_limits<int>::max());
    return tests;
}

// Every block, the upper ones of pairs on a second thread that runs UPPER.
template <std::int64_t (*UPPER)(FullInput&)>
[[gnu::always_inline]] inline std::int64_t fullboth(FullInput& in, bool two) {
    if (!two) return fullblocks(in, false);
    std::int64_t other = 0;
    std::thread worker([&] { other = UPPER(in); });
    const std::int64_t tests = fullblocks(in, true);
    worker.join();
    return tests + other;
}

// Each way built twice: for any processor, and for AVX-512.
std::int64_t fullupperplain(FullInput& in) {
    return fullupper(in);
}

std::int64_t fullscanplain(FullInput& in, bool two) {
    return fullboth<fullupperplain>(in, two);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx512f")]] std::int64_t fullupper512(FullInput& in) {
    return fullupper(in);
}

[[gnu::target("avx512f")]] std::int64_t fullscan512(FullInput& in, bool two) {
    return fullboth<fullupper512>(in, two);
}
#endif

} // namespace

std::int64_t fullscan(const MinVarCells& cells, std::span<const double> values, ChainWidth width) {
    std::vector<double> sq(values.size());
    for (std::size_t i = 1; i < values.size(); ++i)
        sq[i] = values[i] * values[i];
    const int blocks = (cells.n - 2) / LANES + 1;
    FullInput in{cells,     values.data(),
                 sq.data(), {},
                 {},        std::vector<double>(static_cast<std::size_t>(cells.k * blocks), -INF),
                 blocks};
    const bool two = twothreads(cells.n);
#if defined(__x86_64__) || defined(__i386__)
    if (eightlanes(width)) return fullscan512(in, two);
#endif
    return fullscanplain(in, two);
}

} // namespace morvik
