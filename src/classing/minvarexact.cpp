// The monotone scan, for data whose running sums involve no rounding.
//
// Exact sums. Let every value be a whole multiple m_p of q = 2^e and
// sum m_p^2 < 2^53. Every running sum of the plain programme, of values or
// of squares over a run of positions, is then a multiple of q (or q^2) below
// 2^53 of them (|m| <= m^2 for whole m), so it is representable and no
// addition rounds: each equals the difference of two prefix sums, which
// rounds no more. So d(i, l), the computed sum of squared deviations of the
// run i..l, comes out of the prefix sums bit-identical, in O(1).
//
// Error bound. With exact sums S1, S2 only s1 * s1, the division and the
// subtraction round, so |d - D| <= (2u + u^2) S1^2 / w + u |S2 - S1^2 / w|
// + 2 ETA <= 3.001 u S2 + 2 ETA, D being the exact sum of squared deviations
// (S1^2 / w <= S2). The candidate fl(d + B) adds u |d + B|. So with
// C(i, l) = D(i, l) + B(i - 1), B the previous row as stored,
//     |cand(i, l) - C(i, l)| <= eps(i, l) = 3.002 u S2 + u |C(i, l)| + 3 ETA.
// A quick candidate that multiplies by a rounded 1 / w instead of dividing
// rounds once more: within 4.003 u S2 + u |C(i, l)| + 3 ETA of C(i, l).
//
// Near sets. D obeys the quadrangle inequality on sorted data:
// D(a, c) + D(b, d) <= D(a, d) + D(b, c) for a < b <= c < d, and so does C,
// whose B terms cancel. Let m(l) be the least C(i, l) and N(l) the
// candidates with C(i, l) <= m(l) + DELTA, for one DELTA over the row. If
// i < every member of N(l') and l' < l, take j an exact least at l':
// C(i, l) - C(j, l) >= C(i, l') - C(j, l') > DELTA, so i is not in N(l);
// likewise a candidate above every member of N(l') is not in N(l) for l < l'.
// The lowest and highest members of N(l) therefore never fall as l grows.
// The cell's computed winner (least candidate, lowest position on ties)
// lies in N(l) once DELTA >= eps at the exact least plus eps at the winner,
// and every candidate outside N(l) rounds above the winner. Take
// DELTA = 16u (P2 + |B|max) + 16 ETA, P2 the sum of all squares (no S2 is
// larger) and |B|max >= |m(l)|, since B(l - 1) >= m(l) >= least B. Then
// every member of N(l) has a quick candidate within 2 DELTA of the least
// quick candidate, which a computed limit of 3 DELTA covers whatever its own
// rounding.
//
// Search. Divide and conquer over l: the middle cell makes the quick
// candidates of every position its neighbours allow, and the positions
// from the lowest to the highest quick candidate within 3 DELTA of the
// least hold N(l). Only those it tests, as the plain programme does, for
// its winner; they bound the cells left of it from above and those right of
// it from below. So ties and near-ties are all tested, and each winner is
// the plain programme's. O(n log n) quick candidates per row where the near
// sets are small.

#include "classing/minvarscan.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace morvik {
namespace {

// The exponent of the lowest set bit of a finite x other than 0, from its
// bits: the significand (with its hidden bit when normal) times 2^(e - 1075).
int lowbit(double x) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const auto e = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
    return e == 0 ? std::countr_zero(m) - 1074
                  : std::countr_zero(m | std::uint64_t{1} << 52) + e - 1075;
}

struct PrefixSums {
    std::vector<double> p1; // p1[l]: sum of the values at positions 1..l
    std::vector<double> p2; // p2[l]: sum of their squares
};

void prefixsums(std::span<const double> x, int n, PrefixSums& s) {
    s.p1.assign(static_cast<std::size_t>(n) + 1, 0.0);
    s.p2.assign(static_cast<std::size_t>(n) + 1, 0.0);
    for (int i = 1; i <= n; ++i) {
        const double v = x[static_cast<std::size_t>(i)];
        s.p1[i] = s.p1[i - 1] + v;
        s.p2[i] = s.p2[i - 1] + v * v;
    }
}

// d of the run i..l, bit for bit as the plain programme computes it.
double sqdev(const double* p1, const double* p2, int i, int l) {
    const double s1 = p1[l] - p1[i - 1];
    const double s2 = p2[l] - p2[i - 1];
    const double w = l - i + 1;
    return s2 - s1 * s1 / w;
}

// 3 DELTA for the row after `prev` (see above).
double nearspread(const double* prev, int c, int n, double p2) {
    double most = 0;
    for (int j = c - 1; j < n; ++j)
        most = std::max(most, std::fabs(prev[j]));
    // DELTA >= eps at the least plus eps at the winner, each at most
    // 4.003 u S2 + u |C| + 3 ETA with S2 <= p2 and |C| <= p2 + most: 16 u
    // (p2 + most) + 16 ETA holds both with room; 3 DELTA, as above.
    return 3 * (16 * U * (p2 + most) + 16 * ETA);
}

// The rounded reciprocals of the class sizes, falling: recip[j] = 1 / (n + 1 - j),
// so that positions i, i + 1 of cell l find theirs at recip[n - l + i], side by side.
void fallingreciprocals(int n, std::vector<double>& recip) {
    recip.assign(static_cast<std::size_t>(n) + 1, 0.0);
    for (int j = 1; j <= n; ++j)
        recip[j] = 1.0 / (n + 1 - j);
}

// Runs of equal values tie: a class boundary anywhere in a run may cost
// the same. Where the plain d of every class inside a run is +0 (as it is
// for whole numbers: each sum exact, s1 * s1 / w = s2), the candidates of
// cell l at first positions i in l's run are 0 + B(i - 1) = B(i - 1), so
// their winner is the least previous cost over the run so far, the lowest
// position on ties: one running minimum per row instead of a test per
// position.
struct FlatRuns {
    std::vector<int> from;       // from[l]: the first position of l's run where flat, else l + 1
    std::vector<double> cost;    // cost[l]: the least of those candidates; +infinity where none
    std::vector<int> at;         // at[l]: its lowest position
    std::vector<double> scratch; // the plain d of the classes ending at a run's end

    void find(const double* p1, const double* p2, std::span<const double> x, int n) {
        from.assign(static_cast<std::size_t>(n) + 2, 0);
        cost.assign(static_cast<std::size_t>(n) + 1, INF);
        at.assign(static_cast<std::size_t>(n) + 1, 0);
        for (int a = 1, b = 1; a <= n; a = b + 1) {
            b = a;
            while (b < n && x[static_cast<std::size_t>(b) + 1] == x[static_cast<std::size_t>(a)])
                ++b;
            // With exact sums d(i, l) depends only on the value and on
            // l - i, so the classes a..a + w - 1 stand for all.
            bool flat = true;
            for (int w = 1; flat && w <= b - a + 1; ++w)
                flat = std::bit_cast<std::uint64_t>(sqdev(p1, p2, a, a + w - 1)) == 0;
            for (int l = a; l <= b; ++l)
                from[l] = flat ? a : l + 1;
        }
    }

    // cost and at for the row after prev; position 1 is no first position.
    void least(const double* prev, int n) {
        for (int l = 1; l <= n; ++l) {
            if (from[l] > l) continue; // cost INF from find, never changed
            const double cand = l >= 2 ? 0.0 + prev[l - 1] : INF;
            if (l == from[l] || cand < cost[l - 1]) {
                cost[l] = cand;
                at[l] = l;
            } else {
                cost[l] = cost[l - 1];
                at[l] = at[l - 1];
            }
        }
    }
};

// Fills the cells (c, c..n) of one row from the row before it.
class RowSearch {
  public:
    RowSearch(const PrefixSums& sums, const std::vector<double>& recip, const MinVarCells& cells,
              int c, std::vector<double>& scratch, FlatRuns& runs, std::int64_t budget)
        : p1_(sums.p1.data()), p2_(sums.p2.data()), recip_(recip.data()),
          prev_(cells.costrow(c - 1)), cost_(cells.costrow(c)), first_(cells.firstrow(c)),
          quick_(scratch.data()), runs_(runs), n_(cells.n),
          spread_(nearspread(prev_, c, cells.n, sums.p2.back())), budget_(budget) {
        runs.least(prev_, n_);
    }

    // Cells a..b, whose near sets all lie within positions p..q; stops
    // past the budget of tests.
    void solve(int a, int b, int p, int q) {
        while (a <= b && tests_ <= budget_) {
            const int l = a + (b - a) / 2;
            const Near near = cell(l, p, std::min(q, l));
            solve(a, l - 1, p, near.hi);
            a = l + 1;
            p = near.lo;
        }
    }

    std::int64_t tests() const { return tests_; }
    bool done() const { return tests_ <= budget_; }

  private:
    struct Near {
        int lo;
        int hi;
    };

    // Cell l from positions p..q: the span that holds its near set, whose
    // candidates it tests from the top down, an equal one replacing. One
    // position alone is the winner. Positions in l's flat run (see
    // FlatRuns) are settled at once by their least, which a tested position
    // below the run beats on a tie, being lower; they count as near when
    // that least is.
    Near cell(int l, int p, int q) {
        const int from = runs_.from[l];
        const int top = std::min(q, from - 1); // p..top lie below the run
        const double flat = runs_.cost[l];
        if (top < p) {
            cost_[l] = flat;
            first_[l] = static_cast<std::int16_t>(runs_.at[l]);
            ++tests_;
            return {std::max(p, from), q};
        }
        if (p == top && from > l) {
            cost_[l] = sqdev(p1_, p2_, p, l) + prev_[p - 1];
            first_[l] = static_cast<std::int16_t>(p);
            ++tests_;
            return {p, p};
        }
        const double limit = std::min(quickcandidates(l, p, top), flat) + spread_;
        int lo = p;
        while (lo <= top && !(quick_[lo] <= limit))
            ++lo;
        int hi = top;
        while (hi >= lo && !(quick_[hi] <= limit))
            --hi;
        double best = INF;
        int at = 0;
        for (int i = hi; i >= lo; --i) {
            const double cand = sqdev(p1_, p2_, i, l) + prev_[i - 1];
            if (!(best < cand)) {
                best = cand;
                at = i;
            }
        }
        tests_ += (top - p + 1) + std::max(0, hi - lo + 1);
        if (at == 0 || flat < best) {
            best = flat;
            at = runs_.at[l];
            ++tests_;
        }
        cost_[l] = best;
        first_[l] = static_cast<std::int16_t>(at);
        return {lo <= hi ? lo : std::max(p, from), flat <= limit ? q : hi};
    }

    double quickcandidates(int l, int p, int q) const {
        return morvik::quickcandidates(PrefixRows{p1_, p2_, recip_, n_}, prev_, quick_, l, p, q);
    }

    const double* p1_;
    const double* p2_;
    const double* recip_;
    const double* prev_;
    double* cost_;
    std::int16_t* first_;
    double* quick_;
    const FlatRuns& runs_;
    int n_;
    double spread_;
    std::int64_t budget_;
    std::int64_t tests_ = 0;
};

// The exponent of the lowest set bit among the values at positions 1..,
// INT_MAX when all are 0; none where one is not finite.
std::optional<int> lowestbit(std::span<const double> x) {
    int e = INT_MAX;
    for (std::size_t i = 1; i < x.size(); ++i) {
        if (!std::isfinite(x[i])) return std::nullopt;
        if (x[i] != 0) e = std::min(e, lowbit(x[i]));
    }
    return e;
}

} // namespace

bool sumsareexact(std::span<const double> x) {
    const std::optional<int> low = lowestbit(x);
    if (!low) return false;
    const int e = *low;
    if (e == INT_MAX) return true; // all 0
    // q^2 must be a multiple of the least subnormal, and (2^53 q)^2, above
    // the square of any sum, finite.
    if (e < -537 || e > 458) return false;
    const double perq = std::ldexp(1.0, -e);
    double units = 0; // of q^2, exact while below 2^53
    for (std::size_t i = 1; i < x.size(); ++i) {
        const double m = x[i] * perq; // exact: a whole number, or too large
        units += m * m;
        if (!(units < 0x1p53)) return false;
    }
    return true;
}

bool valuesumsexact(std::span<const double> x) {
    const std::optional<int> low = lowestbit(x);
    if (!low) return false;
    const int e = *low;
    if (e == INT_MAX) return true;          // all 0
    if (e < -1000 || e > 970) return false; // 2^-e finite, 2^53 q too
    const double perq = std::ldexp(1.0, -e);
    double units = 0; // of q, exact while below 2^53
    for (std::size_t i = 1; i < x.size(); ++i) {
        units += std::fabs(x[i]) * perq; // exact: a whole number, or too large
        if (!(units < 0x1p53)) return false;
    }
    return true;
}

bool exactscan(const MinVarCells& cells, std::span<const double> x, std::int64_t& tests) {
    const int n = cells.n;
    // Kept from call to call, as the near-set scan keeps its own (see there).
    static thread_local struct {
        PrefixSums sums;
        std::vector<double> recip;
        std::vector<double> scratch;
        FlatRuns runs;
    } work;
    const PrefixSums& sums = work.sums;
    prefixsums(x, n, work.sums);
    work.runs.find(sums.p1.data(), sums.p2.data(), x, n);
    double* const row1 = cells.costrow(1);
    for (int l = 2; l <= n; ++l)
        row1[l] = sqdev(sums.p1.data(), sums.p2.data(), 1, l);
    const std::vector<double>& recip = work.recip;
    fallingreciprocals(n, work.recip);
    std::vector<double>& scratch = work.scratch;
    scratch.resize(static_cast<std::size_t>(n) + 1);
    tests = 0;
    // Where many values are equal, candidates tie over whole runs of them
    // and every near set spans its run: past 256 tests a cell on average,
    // some twenty times the usual, the full scan is quicker.
    const std::int64_t budget = std::int64_t{n} * 256;
    for (int c = 2; c <= cells.k; ++c) {
        // Fewer positions than classes: every candidate is +infinity, and
        // the lowest position, 2, stays.
        std::fill(cells.firstrow(c) + 2, cells.firstrow(c) + c, std::int16_t{2});
        RowSearch row(sums, recip, cells, c, scratch, work.runs, budget);
        row.solve(c, n, c, n);
        tests += row.tests();
        if (!row.done()) {
            startcells(cells);
            return false;
        }
    }
    return true;
}

} // namespace morvik
