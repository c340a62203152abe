// The chained scan. Sorted values whose squares stay far from overflow go
// to the near-set scan, or, where it finds no useful bounds, to the full
// scan. Others (values whose squares or sums could overflow) may give NaN,
// and a NaN candidate replaces whatever came before it, so their cells run
// in the plain order. Each candidate's d comes from running sums chained
// down from its end position, value by value, exactly as the plain
// programme forms them, so each d is bit-identical.

#include "classing/minvarscan.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace morvik {
namespace {

// The downward sums of the classes ending at LANES neighbouring positions
// l0 .. l0 + LANES - 1 are independent chains, so they advance side by side,
// each still adding in its own order, and keep d at every position. The
// chains run to position 1, which gives bestcost(1, l).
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
    void run(int l0, int n, double* row) {
        // Pairs of lanes share a register; each lane keeps its own sums.
        // Lane j ends at l0 + j; step t adds position l0 + j - t, all >= 1
        // for t < l0. Lane j then has positions j..1 left.
        Pair s1[PAIRS] = {};
        Pair s2[PAIRS] = {};
        for (int t = 0; t < l0; ++t) {
            const int base = l0 - t;
            const Pair w = {t + 1.0, t + 1.0};
            // NOLINTBEGIN(bugprone-implicit-widening-of-multiplication-result): small lane offsets
            for (int g = 0; g < PAIRS; ++g) {
                s2[g] += load(sq_ + base + 2 * g);
                s1[g] += load(x_ + base + 2 * g);
                const Pair d = s2[g] - s1[g] * s1[g] / w;
                writable(2 * g)[base + 2 * g] = d[0];
                writable(2 * g + 1)[base + 2 * g + 1] = d[1];
            }
            // NOLINTEND(bugprone-implicit-widening-of-multiplication-result)
        }
        for (int j = 0; j < LANES && l0 + j <= n; ++j) {
            double a1 = s1[j / 2][j % 2];
            double a2 = s2[j / 2][j % 2];
            double* const dj = writable(j);
            for (int p = j; p >= 1; --p) {
                a2 += sq_[p];
                a1 += x_[p];
                const double w = l0 + j - p + 1;
                dj[p] = a2 - a1 * a1 / w;
            }
            row[l0 + j] = dj[1];
        }
    }

    // lane(j)[i] is d of the class i..l0 + j.
    const double* lane(int j) const { return d_.data() + static_cast<std::size_t>(j) * stride_; }

  private:
    double* writable(int j) { return d_.data() + static_cast<std::size_t>(j) * stride_; }

    const double* x_;
    const double* sq_;
    int stride_;
    std::vector<double> d_; // lane j's d at d_[j * stride_ + i]
};

// One cell in the plain order.
void scanplain(const double* dl, const double* prev, int l, double& best, int& first) {
    for (int i = l; i >= 2; --i) {
        const double cand = dl[i] + prev[i - 1];
        if (!(best < cand)) {
            best = cand;
            first = i;
        }
    }
}

// Every cell, column by column.
std::int64_t plainorder(const MinVarCells& cells, std::span<const double> values) {
    const int n = cells.n;
    // The values padded with LANES zeros past n, and their squares.
    const auto padded = static_cast<std::size_t>(n) + 1 + LANES;
    std::vector<double> x(padded);
    std::vector<double> sq(padded);
    for (int i = 1; i <= n; ++i) {
        x[i] = values[static_cast<std::size_t>(i)];
        sq[i] = x[i] * x[i];
    }
    Chains chains(x.data(), sq.data(), n);
    std::int64_t tests = 0;
    for (int l0 = 2; l0 <= n; l0 += LANES) {
        chains.run(l0, n, cells.costrow(1));
        for (int l = l0; l < l0 + LANES && l <= n; ++l) {
            const double* const dl = chains.lane(l - l0);
            for (int c = 2; c <= cells.k; ++c) {
                double best = cells.costrow(c)[l];
                int first = cells.firstrow(c)[l];
                scanplain(dl, cells.costrow(c - 1), l, best, first);
                cells.costrow(c)[l] = best;
                cells.firstrow(c)[l] = static_cast<std::int16_t>(first);
                tests += l - 1;
            }
        }
    }
    return tests;
}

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
    return tests + plainorder(cells, values);
}

} // namespace morvik
