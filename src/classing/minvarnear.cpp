// The near-set scan: the chained scan's fast way on sorted data with finite
// bounds. Two passes.
//
// First pass, over rows, in chunks of columns. Prefix sums give, in O(1), a quick d(i, l) that is
// within Eq(l) of the exact sum of squared deviations D(i, l), and quick
// rows Q(c, l): the least quick candidate d(i, l) + Q(c - 1, i - 1). With
// C(i, l) = D(i, l) + Q(c - 1, i - 1) (exact arithmetic on the stored
// doubles) C obeys the quadrangle inequality on sorted data:
// C(i, l) + C(i', l') <= C(i, l') + C(i', l) for i < i', l < l'. By
// induction over c, Q(c, l) is within c epsq(l) of the exact optimum
// OPT(c, l). Every bound scales with what positions 1..l hold, so it is
// tight where the values are small, and never falls as l grows.
//
// The near set N(l) = {i : C(i, l) <= m(l) + DELTA(l)}, m(l) = min C(., l),
// must be tested; DELTA(l) never falls with l. A divide and conquer over l
// finds a span that holds it. Cell l, given positions that hold N(l), takes
// the least quick candidate, within epsq(l) of m(l), and keeps the
// positions whose quick candidates lie within a spread S(l) of it; with
// S(l) >= DELTA(l) + 2 epsq(l) these hold N(l). Take j with C(j, l) = m(l).
//  - Left of l: a position i above the span has i > j and
//    C(i, l) - m(l) > S(l) - 2 epsq(l) >= DELTA(l). For l' < l the
//    quadrangle inequality gives C(i, l') - C(j, l') >= C(i, l) - C(j, l)
//    > DELTA(l) >= DELTA(l'), so i is not in N(l'): the span's top bounds
//    the cells left of l from above.
//  - Right of l: for l < l' <= b likewise C(i, l') - C(j, l') >=
//    C(i, l) - C(j, l) for i < j, which must exceed DELTA(l'), up to
//    DELTA(b). So the positions whose quick candidates lie within
//    S(b) >= DELTA(b) + 2 epsq(l) of the least, a few more than the span's,
//    bound the cells l + 1..b from below.
// Candidates that are not tested are thus outside every cell's near set.
//
// Second pass, over blocks of columns. The downward chains of a block of
// neighbouring end positions run side by side to position 1, all lanes
// adding the same position at once, which gives row 1, and keep their sums
// where some cell of the block has its span; each cell then forms d from
// them and tests its span from the top down, as the plain programme does.
// Where the values' sums are exact in any order, they come from prefix
// sums and only the squares are chained.
// Its computed candidate is fl(d(i, l) + B(c - 1, i - 1)) with d within
// E(l) of D and B within (c - 1) G(l) of OPT (see nearspreads), so
// within epsb(l) of C(i, l). The plain winner, and every candidate that ties
// it, is then within 2 epsb(l) of m(l): in N(l) for DELTA(l) = 2 epsb(l).
// Every candidate outside the span rounds above the winner, which is the
// plain programme's.
//
// The chains hold most of the work: n^2 / 2 additions for each chained
// sum, which no order of testing avoids. Their lanes run as wide as the
// processor allows. On large tables a second thread runs the first pass
// while the main thread starts on the chunks it has done, and then both
// take blocks in turn (see ColumnPass::runtwo); lane for lane the additions
// are the same, so every width and either thread gives the same bits.

#include "classing/intrinsics.h"
#include "classing/minvarscan.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

namespace morvik {
namespace {

struct Sums {
    std::vector<double> p1;    // prefix sums of the values
    std::vector<double> p2;    // and of their squares
    std::vector<double> recip; // recip[j] = 1 / (n + 1 - j)
    std::vector<double> pabs;  // and of |x|
    std::vector<double> most;  // most[l]: the largest |x| at positions 1..l
};

// False where the bounds could overflow or the values are not ascending.
bool prepare(std::span<const double> x, int n, Sums& s) {
    const auto cols = static_cast<std::size_t>(n) + 1;
    // Every entry is written below: resizing kept rows costs nothing.
    for (auto* row : {&s.p1, &s.p2, &s.recip, &s.pabs, &s.most}) {
        row->resize(cols);
        row->front() = 0;
    }
    for (int i = 1; i <= n; ++i) {
        const double v = x[static_cast<std::size_t>(i)];
        if (!(std::fabs(v) * n <= 1e150)) return false;
        if (i > 1 && !(x[static_cast<std::size_t>(i) - 1] <= v)) return false;
        s.p1[i] = s.p1[i - 1] + v;
        s.p2[i] = s.p2[i - 1] + v * v;
        s.recip[i] = 1.0 / (n + 1 - i);
        s.pabs[i] = s.pabs[i - 1] + std::fabs(v);
        s.most[i] = std::max(s.most[i - 1], std::fabs(v));
    }
    return true;
}

// The spread of quick candidates that holds the near set of cell (c, l).
// Every sum a candidate of the cell forms, and every previous cell it adds,
// covers positions 1..l at most, so each error scales with what those hold:
// with q = P2(l) their sum of squares, A that of |x| and M the largest |x|
// among them, and l for n:
//  - E: a chained d, for the positions i..l (w of them), against the exact
//    sum of squared deviations D, S2 the exact sum of squares. The squares
//    and their running sum are off by at most gamma_w S2; the running sum
//    s1 by gamma_(w-1) A with A = sum |x| <= sqrt(w S2), so s1^2 / w by at
//    most gamma_(w-1) (2 + gamma_(w-1)) S2; the product, the quotient and
//    the difference add gamma_2 S2 and u S2; underflow in a product or
//    quotient at most ETA / 2 each, sums being exact in the subnormal
//    range. With w <= n <= 32,767: |d - D| <= (3w + 1) u S2 (1 + 4e-12)
//    + (w + 3) ETA <= E = 4 (l + 1) u q + (l + 3) ETA;
//  - G: a plain cell. Exactly, the least cost OPT(c, j) of c classes over
//    positions 1..j never falls as j grows (drop the later values and,
//    where a class empties, split another), and by induction over c each
//    finite computed cell is within c G of it, G = E + 2 u q + ETA: the
//    last class's d is within E, and the sum rounds by at most u times a
//    value below 2 q;
//  - a prefix sum of the values up to l or before is off by at most l u A,
//    a difference of two by d1; s1^2 / w then by d1 (2 M + d1), since
//    |S1| / w <= M; the squares' sums by 2 (l + 1) u q; the few last
//    operations by u times values below 2 q + 2 d1^2: within Eq of D,
//    within epsq once Q(c - 1, i - 1) is added. By induction over c,
//    Q(c, l) is within c epsq(l) of OPT(c, l), as epsq never falls with l;
//  - epsb as above, and the spread DELTA + 2 epsq, doubled twice over for
//    the rounding of these sums themselves and of the prefix sums q and A
//    the bound is formed from (low by a factor 1 - l u at most).
// All terms grow with l and c, and so do their rounded values, each formed
// by additions and products of non-negative values that never fall:
// spread(c, l) = fixed[l] + (c - 1) perclass[l].
// The spreads of the cells of one row c.
struct RowSpread {
    const double* fixed;
    const double* perclass;
    double classes; // c - 1
    double at(int l) const { return fixed[l] + classes * perclass[l]; }
};

struct Spreads {
    std::vector<double> fixed;
    std::vector<double> perclass;

    RowSpread row(int c) const { return {fixed.data(), perclass.data(), c - 1.0}; }
};

void nearspreads(const Sums& s, int n, Spreads& out) {
    const auto cols = static_cast<std::size_t>(n) + 1;
    out.fixed.resize(cols);
    out.perclass.resize(cols);
    out.fixed[0] = out.perclass[0] = 0;
    for (int l = 1; l <= n; ++l) {
        const double q = s.p2[static_cast<std::size_t>(l)];
        const double largest = s.most[static_cast<std::size_t>(l)];
        // E: (3w + 1)(1 + 4e-12) <= 4 (l + 1) for w <= l; w + 3 halves of
        // ETA <= l + 3 of them.
        const double e = 4.0 * (l + 1) * U * q + (l + 3) * ETA;
        // G: E, and d + B (below 2 q) rounding by u 2 q, its underflow by ETA.
        const double g = e + 2 * U * q + ETA;
        // d1: each prefix sum of values off by gamma_l A <= 1.0005 (l + 1) u A
        // (l u <= 4e-12), a difference of two by twice that.
        const double d1 = 2.001 * (l + 1) * U * s.pabs[static_cast<std::size_t>(l)];
        // Eq: the squares' difference as d1 with q for A; s1^2 / w off by
        // d1 (2 M + d1); the square, the rounded reciprocal, its product and
        // the subtraction, u times values below 2 q + 2 d1^2 each, 20 with
        // room; four underflows.
        const double eq =
            2.001 * (l + 1) * U * q + d1 * (2 * largest + d1) + 20 * U * (q + d1 * d1) + 4 * ETA;
        // epsq: Eq, and the addition of Q(c - 1, i - 1) rounding by u times
        // a sum below 5 q, underflow ETA.
        const double epsq = eq + 5 * U * q + ETA;
        // spread = 4 (2 epsb + 2 epsq), epsb = e + (c - 1) (g + epsq) + 2.1 u q + ETA:
        // the tested candidate's sum (below 2.1 q) rounding once more; the 4
        // covers the rounding of these sums and of q and A (low by l u at most).
        out.fixed[static_cast<std::size_t>(l)] = 4 * (2 * (e + 2.1 * U * q + ETA) + 2 * epsq);
        out.perclass[static_cast<std::size_t>(l)] = 8 * (g + epsq);
    }
}

// Spans of the near sets, cell by cell, row-major like the matrices.
struct Spans {
    std::vector<std::int16_t> lo;
    std::vector<std::int16_t> hi;
};

// One cell of a quick row, from positions p..q: the least quick candidate;
// lo and hi, the lowest and highest positions whose candidates lie within
// `width` of it; below, the lowest within max(width, far).
struct NearCell {
    double least;
    int below;
    int lo;
    int hi;
};
using NearCellFn = NearCell (*)(const PrefixRows&, const double* prev, double* quick, int l, int p,
                                int q, double width, double far);

// Cells a..b whose near sets all lie within positions p..q, q - p < 16, each
// from positions p..min(q, l): the least candidate into own[l] and the span
// into lo[l], hi[l], as cell by cell.
struct NearRun {
    const PrefixRows& rows;
    const double* prev;
    double* quick;
    RowSpread spread;
    double* own;
    std::int16_t* lo;
    std::int16_t* hi;
};
using NearCellsFn = void (*)(const NearRun&, int a, int b, int p, int q);

struct NearKernel {
    NearCellFn cell;
    NearCellsFn cells;     // q - p < 8
    NearCellsFn widecells; // q - p < 16
};

NearCell nearcell(const PrefixRows& rows, const double* prev, double* quick, int l, int p, int q,
                  double width, double far) {
    const double least = quickcandidates(rows, prev, quick, l, p, q);
    const double limit = least + width;
    const double reach = least + std::max(width, far);
    NearCell cell{least, p, p, q};
    while (!(quick[cell.below] <= reach))
        ++cell.below;
    cell.lo = cell.below;
    while (!(quick[cell.lo] <= limit))
        ++cell.lo;
    while (!(quick[cell.hi] <= limit))
        --cell.hi;
    return cell;
}

void nearcells(const NearRun& run, int a, int b, int p, int q) {
    for (int l = a; l <= b; ++l) {
        const double width = run.spread.at(l);
        const NearCell cell =
            nearcell(run.rows, run.prev, run.quick, l, p, std::min(q, l), width, width);
        run.own[l] = cell.least;
        run.lo[l] = static_cast<std::int16_t>(cell.lo);
        run.hi[l] = static_cast<std::int16_t>(cell.hi);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The same cell eight positions at a time, its bounds found from masks
// rather than by steps that each may branch the wrong way: the same
// operations on the same values, so the same span.
[[gnu::target("avx512f")]] inline __mmask8 firstlanes(int count) {
    return count >= 8  ? __mmask8{0xFF}
           : count > 0 ? static_cast<__mmask8>((1u << count) - 1)
                       : __mmask8{0};
}

// The lanes of positions j.. j + 7 of the cell's `count` whose quick
// candidates lie within bound.
[[gnu::target("avx512f")]] inline unsigned within(const double* quick, int count, int j,
                                                  __m512d bound) {
    const __mmask8 m = firstlanes(count - j);
    return _mm512_mask_cmp_pd_mask(m, _mm512_maskz_loadu_pd(m, quick + j), bound, _CMP_LE_OQ);
}

// What cell l's quick candidates read, from its first position p on: read
// once, as stores to the quick row might otherwise reload them.
struct CellReads {
    const double* p1;
    const double* p2;
    const double* recip;
    const double* prev;
    double s1l;
    double s2l;
};

inline CellReads cellreads(const PrefixRows& s, const double* prev, int l, int p) {
    return {s.p1 + p - 1, s.p2 + p - 1, s.recip + s.n - l + p, prev + p - 1, s.p1[l], s.p2[l]};
}

// The quick candidates at positions p + j .. p + j + 7, those of the first
// `count` lanes of m.
[[gnu::target("avx512f")]] inline __m512d candidates8(const CellReads& r, int j, __mmask8 m) {
    const __m512d s1 = _mm512_sub_pd(_mm512_set1_pd(r.s1l), _mm512_maskz_loadu_pd(m, r.p1 + j));
    const __m512d s2 = _mm512_sub_pd(_mm512_set1_pd(r.s2l), _mm512_maskz_loadu_pd(m, r.p2 + j));
    const __m512d ss = _mm512_mul_pd(_mm512_mul_pd(s1, s1), _mm512_maskz_loadu_pd(m, r.recip + j));
    return _mm512_add_pd(_mm512_sub_pd(s2, ss), _mm512_maskz_loadu_pd(m, r.prev + j));
}

[[gnu::target("avx512f")]] inline double leastof(__m512d v) {
    v = _mm512_min_pd(v, _mm512_shuffle_f64x2(v, v, 0x4E));
    v = _mm512_min_pd(v, _mm512_permutex_pd(v, 0x4E));
    v = _mm512_min_pd(v, _mm512_permute_pd(v, 0x55));
    return _mm512_cvtsd_f64(v);
}

// The run in V vectors, with p1, p2 and prev loaded once: only the sums up
// to l and the reciprocals differ from cell to cell.
// NOLINTBEGIN(bugprone-implicit-widening-of-multiplication-result): small lane offsets
template <int V>
[[gnu::target("avx512f")]] void nearcells512(const NearRun& run, int a, int b, int p, int q) {
    const PrefixRows& s = run.rows;
    __m512d p1[V], p2[V], before[V];
    for (int h = 0; h < V; ++h) {
        const __mmask8 all = firstlanes(q - p + 1 - 8 * h);
        p1[h] = _mm512_maskz_loadu_pd(all, s.p1 + p - 1 + 8 * h);
        p2[h] = _mm512_maskz_loadu_pd(all, s.p2 + p - 1 + 8 * h);
        before[h] = _mm512_maskz_loadu_pd(all, run.prev + p - 1 + 8 * h);
    }
    const __m512d inf = _mm512_set1_pd(INF);
    for (int l = a; l <= b; ++l) {
        const int count = std::min(q, l) - p + 1;
        __m512d v[V];
        __mmask8 m[V];
        __m512d low = inf;
        for (int h = 0; h < V; ++h) {
            m[h] = firstlanes(count - 8 * h);
            const __m512d s1 = _mm512_sub_pd(_mm512_set1_pd(s.p1[l]), p1[h]);
            const __m512d s2 = _mm512_sub_pd(_mm512_set1_pd(s.p2[l]), p2[h]);
            const __m512d r = _mm512_maskz_loadu_pd(m[h], s.recip + s.n - l + p + 8 * h);
            const __m512d ss = _mm512_mul_pd(_mm512_mul_pd(s1, s1), r);
            v[h] = _mm512_add_pd(_mm512_sub_pd(s2, ss), before[h]);
            low = _mm512_min_pd(low, _mm512_mask_blend_pd(m[h], inf, v[h]));
        }
        const double least = leastof(low);
        const __m512d limit = _mm512_set1_pd(least + run.spread.at(l));
        unsigned near = 0;
        for (int h = 0; h < V; ++h)
            near |= unsigned{_mm512_mask_cmp_pd_mask(m[h], v[h], limit, _CMP_LE_OQ)} << (8 * h);
        run.own[l] = least;
        run.lo[l] = static_cast<std::int16_t>(p + std::countr_zero(near));
        run.hi[l] = static_cast<std::int16_t>(p + 31 - std::countl_zero(near));
    }
}
// NOLINTEND(bugprone-implicit-widening-of-multiplication-result)

// A cell of at most 8 V positions, its candidates kept in registers.
template <int V>
[[gnu::target("avx512f"), gnu::always_inline]] inline NearCell
cellinregisters(const CellReads& r, int p, int q, double width, double far) {
    const int count = q - p + 1;
    const __m512d inf = _mm512_set1_pd(INF);
    __m512d v[V];
    __mmask8 m[V];
    __m512d low = inf;
    for (int h = 0; h < V; ++h) {
        m[h] = firstlanes(count - 8 * h);
        v[h] = m[h] ? candidates8(r, 8 * h, m[h]) : inf;
        low = _mm512_min_pd(low, _mm512_mask_blend_pd(m[h], inf, v[h]));
    }
    NearCell cell{leastof(low), p, p, q};
    const __m512d limit = _mm512_set1_pd(cell.least + width);
    const __m512d reach = _mm512_set1_pd(cell.least + std::max(width, far));
    std::uint64_t near = 0;
    std::uint64_t reached = 0;
    for (int h = 0; h < V; ++h) {
        near |= std::uint64_t{_mm512_mask_cmp_pd_mask(m[h], v[h], limit, _CMP_LE_OQ)} << (8 * h);
        reached |= std::uint64_t{_mm512_mask_cmp_pd_mask(m[h], v[h], reach, _CMP_LE_OQ)} << (8 * h);
    }
    cell.below = p + std::countr_zero(reached);
    cell.lo = p + std::countr_zero(near);
    cell.hi = p + 63 - std::countl_zero(near);
    return cell;
}

[[gnu::target("avx512f")]] NearCell nearcell512(const PrefixRows& s, const double* prev,
                                                double* quick, int l, int p, int q, double width,
                                                double far) {
    // Nearly every cell fits in registers; most in one or two vectors.
    const int count = q - p + 1;
    if (count <= 16) return cellinregisters<2>(cellreads(s, prev, l, p), p, q, width, far);
    if (count <= 32) return cellinregisters<4>(cellreads(s, prev, l, p), p, q, width, far);
    if (count <= 64) return cellinregisters<8>(cellreads(s, prev, l, p), p, q, width, far);
    double* const out = quick + p;
    const CellReads r = cellreads(s, prev, l, p);
    __m512d least = _mm512_set1_pd(INF);
    for (int j = 0; j < count; j += 8) {
        const __mmask8 m = firstlanes(count - j);
        const __m512d v = candidates8(r, j, m);
        _mm512_mask_storeu_pd(out + j, m, v);
        least = _mm512_mask_min_pd(least, m, least, v);
    }
    NearCell cell{leastof(least), p, p, q};
    const __m512d limit = _mm512_set1_pd(cell.least + width);
    const __m512d reach = _mm512_set1_pd(cell.least + std::max(width, far));
    // Each bound exists: the least itself lies within both.
    int j = 0;
    unsigned m;
    while (!(m = within(out, count, j, reach)))
        j += 8;
    cell.below = p + j + std::countr_zero(m);
    while (!(m = within(out, count, j, limit)))
        j += 8;
    cell.lo = p + j + std::countr_zero(m);
    j = (count - 1) / 8 * 8;
    while (!(m = within(out, count, j, limit)))
        j -= 8;
    cell.hi = p + j + 31 - std::countl_zero(m);
    return cell;
}
#endif

// Columns of the first pass's chunks: a whole number of blocks at every
// width.
constexpr int CHUNK = 2048;

// One quick row from the one before it; gives up past a budget of tests.
class QuickRow {
  public:
    QuickRow(const Sums& s, int n, int c, const double* prev, double* own, std::int16_t* lo,
             std::int16_t* hi, double* quick, const Spreads& spreads, std::int64_t budget,
             NearKernel kernel)
        : rows_{s.p1.data(), s.p2.data(), s.recip.data(), n}, n_(n), spread_(spreads.row(c)),
          prev_(prev), own_(own), lo_(lo), hi_(hi), quick_(quick), budget_(budget),
          kernel_(kernel) {}

    // Cells a..b, whose near sets all lie within positions p..q.
    void solve(int a, int b, int p, int q) {
        if (a > b) return;
        const double far = spread_.at(b); // the widest any of them needs
        while (a <= b && tests_ <= budget_) {
            // Narrower bounds would test few fewer: the cells need nothing
            // of each other, and run side by side.
            if (q - p < 16) {
                const NearRun run{rows_, prev_, quick_, spread_, own_, lo_, hi_};
                (q - p < 8 ? kernel_.cells : kernel_.widecells)(run, a, b, p, q);
                for (int l = a; l <= b; ++l)
                    tests_ += std::min(q, l) - p + 1;
                return;
            }
            const int l = a + (b - a) / 2;
            const int below = cell(l, p, std::min(q, l), far);
            solve(a, l - 1, p, hi_[l]);
            a = l + 1;
            p = below;
        }
    }

    // Cells a..b, whose near sets lie at or above p, with no bound from
    // the right. The last goes first: its span bounds the others from above
    // and, found with the next chunk's spread, every cell of the next CHUNK
    // from below, which position it returns.
    int solvechunk(int a, int b, int p) {
        const int below = cell(b, p, b, spread_.at(std::min(n_, b + CHUNK)));
        solve(a, b - 1, p, hi_[b]);
        return below;
    }

    std::int64_t tests() const { return tests_; }
    bool done() const { return tests_ <= budget_; }

  private:
    // Finds the span of cell l from positions p..q; returns the lowest
    // position that the near set of any cell right of it may hold, those
    // needing spreads up to far.
    int cell(int l, int p, int q, double far) {
        const NearCell near = kernel_.cell(rows_, prev_, quick_, l, p, q, spread_.at(l), far);
        own_[l] = near.least;
        lo_[l] = static_cast<std::int16_t>(near.lo);
        hi_[l] = static_cast<std::int16_t>(near.hi);
        tests_ += q - p + 1;
        return near.below;
    }

    PrefixRows rows_;
    int n_;
    RowSpread spread_;
    const double* prev_;
    double* own_;
    std::int16_t* lo_;
    std::int16_t* hi_;
    double* quick_;
    std::int64_t budget_;
    NearKernel kernel_;
    std::int64_t tests_ = 0;
};

// The first pass, in chunks of CHUNK columns, each taking every row in turn.
// A chunk's cells need nothing right of it, so the second pass may start on
// a chunk once it is done; low[c] carries to the next chunk the lowest
// position any of its cells in row c may need.

class SpanFinder {
  public:
    SpanFinder(const Sums& s, int n, int k, Spans& spans, std::vector<double>& quickrows,
               std::vector<double>& scratch, Spreads& spreads, NearKernel kernel)
        : s_(s), n_(n), k_(k), spans_(spans), rows_(quickrows), scratch_(scratch),
          spreads_(spreads), kernel_(kernel) {}

    // Row 1's quick values. False where the bounds exceed the whole cost, as
    // with a large common offset: nothing is near or far.
    bool start() {
        // Every cell of row c from c on is written before it is read; the
        // others are never read.
        const auto cells = static_cast<std::size_t>(k_ + 1) * cols();
        spans_.lo.resize(cells);
        spans_.hi.resize(cells);
        rows_.resize(cells);
        scratch_.resize(cols());
        low_.resize(static_cast<std::size_t>(k_) + 1);
        for (int c = 1; c <= k_; ++c)
            low_[static_cast<std::size_t>(c)] = c;
        double* const first = row(1);
        for (int l = 1; l <= n_; ++l) {
            const double s1 = s_.p1[l];
            first[l] = s_.p2[l] - s1 * s1 * s_.recip[n_ - l + 1];
        }
        nearspreads(s_, n_, spreads_);
        return spreads_.row(2).at(n_) < first[n_];
    }

    // Every row's cells in columns from..to. False past a budget of 64
    // tests a cell on average, some five times the usual: near sets that
    // wide, as where runs of equal values tie, cost the second pass more
    // than the full scan costs.
    bool chunk(int from, int to) {
        const std::int64_t budget = std::int64_t{k_ - 1} * n_ * 64;
        for (int c = 2; c <= k_; ++c) {
            if (std::max(from, c) > to) continue;
            const std::size_t at = static_cast<std::size_t>(c) * cols();
            QuickRow search(s_, n_, c, row(c - 1), row(c), spans_.lo.data() + at,
                            spans_.hi.data() + at, scratch_.data(), spreads_, budget - tests_,
                            kernel_);
            int& low = low_[static_cast<std::size_t>(c)];
            low = search.solvechunk(std::max(from, c), to, low);
            tests_ += search.tests();
            if (!search.done()) return false;
        }
        return true;
    }

    // All chunks, one after another.
    bool all() {
        for (int from = 2; from <= n_; from += CHUNK)
            if (!chunk(from, std::min(n_, from + CHUNK - 1))) return false;
        return true;
    }

    std::int64_t tests() const { return tests_; }

  private:
    std::size_t cols() const { return static_cast<std::size_t>(n_) + 1; }
    double* row(int c) { return rows_.data() + static_cast<std::size_t>(c) * cols(); }

    const Sums& s_;
    int n_;
    int k_;
    Spans& spans_;
    std::vector<double>& rows_; // the quick rows, row-major like the matrices
    std::vector<double>& scratch_;
    Spreads& spreads_;
    NearKernel kernel_;
    std::vector<int> low_;
    std::int64_t tests_ = 0;
};

// Positions hi down to lo whose sums some cell of the block needs,
// position p kept in slot `slot + hi - p`; while planning, the row asking.
struct Segment {
    int hi;
    int lo;
    int slot;
    int row;
};

// What a block's chains read and write. Lane j ends at l0 + j; all lanes
// take the positions from top down to 1 together, a lane adding zeros
// while above its end, which leaves its sums +0 as the plain ones start.
struct ChainJob {
    const double* x;
    const double* sq;
    int l0;
    int top;
    const Segment* segments;
    int nsegments;
    double* s1; // per lane, the sums down to position 1
    double* s2;
    double* kept;               // by slot, the lanes' sums s1 side by side, then their s2
    const std::uint8_t* groups; // by slot, the vectors of lanes some cell needs there
};

template <int W> struct VecOf {
    typedef double type __attribute__((vector_size(W * sizeof(double))));
};
template <int W> using Vec = typename VecOf<W>::type;
static_assert(sizeof(Vec<8>) == 8 * sizeof(double));

// Vectors per sum: enough additions in flight, in the registers there are.
constexpr int groupsat(int width) {
    return width == 8 ? 8 : 4;
}
template <int W> constexpr int GROUPS = groupsat(W);

// s += v. With FMA the additions of the squares go to the multiply-add
// units as v * 1 + s, which rounds once, exactly as the sum; where adders
// and multiply-adders are separate units that doubles the rate, elsewhere
// it may cost. The asm keeps the compiler from turning it back into an
// addition; clang checks the asm against the template's own target, so it
// gets plain sums.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
constexpr bool ASMFMA = true;
#else
constexpr bool ASMFMA = false;
#endif

template <int W, bool FMA>
[[gnu::always_inline]] inline void addsquares(Vec<W>& s0, Vec<W>& s1, Vec<W>& s2, Vec<W>& s3,
                                              const Vec<W>& v) {
    if constexpr (FMA && ASMFMA && W >= 4) {
        const Vec<W> one = Vec<W>{} + 1.0;
        // On copies: an asm operand in the sums' own array would keep the
        // whole array in memory.
        Vec<W> a = s0, b = s1, c = s2, d = s3;
        asm("vfmadd231pd %5, %4, %0\n\t"
            "vfmadd231pd %5, %4, %1\n\t"
            "vfmadd231pd %5, %4, %2\n\t"
            "vfmadd231pd %5, %4, %3"
            : "+v"(a), "+v"(b), "+v"(c), "+v"(d)
            : "v"(v), "v"(one));
        s0 = a;
        s1 = b;
        s2 = c;
        s3 = d;
    } else {
        s0 += v;
        s1 += v;
        s2 += v;
        s3 += v;
    }
}

// The sums of all lanes, G vectors each, held in registers; without VALUES
// the values' sums, exact in any order, come from prefix sums instead.
template <int W, bool FMA, bool VALUES> struct Run {
    static constexpr int G = GROUPS<W>;
    static_assert(G % 4 == 0);
    Vec<W> x[G] = {}; // the values'
    Vec<W> q[G] = {}; // their squares'

    // Positions from down to past, every lane below its end: the bulk of
    // the work.
    [[gnu::always_inline]] void add(const ChainJob& job, int from, int past) {
        for (int p = from; p > past; --p) {
            const Vec<W> sq = job.sq[p] - Vec<W>{}; // exact: a broadcast
            if constexpr (VALUES) {
                const Vec<W> v = job.x[p] - Vec<W>{};
#pragma GCC unroll 8
                for (int g = 0; g < G; ++g)
                    x[g] += v;
            }
            // Alone, the squares' G sums wait on each addition's latency,
            // which is the multiply-adders' longer: they stay on the adders.
#pragma GCC unroll 2
            for (int g = 0; g < G; g += 4)
                addsquares<W, FMA && VALUES>(q[g], q[g + 1], q[g + 2], q[g + 3], sq);
        }
    }

    // Position p above l0: the lanes that end below it add zeros.
    [[gnu::always_inline]] void addabove(const ChainJob& job, int p) {
        const Vec<W> v = job.x[p] - Vec<W>{};
        const Vec<W> sq = job.sq[p] - Vec<W>{};
        const Vec<W> zero = {};
        Vec<W> end;
        for (int h = 0; h < W; ++h)
            end[h] = job.l0 + h;
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g) {
            x[g] += end + g * W >= p ? v : zero;
            q[g] += end + g * W >= p ? sq : zero;
        }
    }

    // NOLINTBEGIN(bugprone-implicit-widening-of-multiplication-result): small lane offsets
    // The s1 of every lane, then the s2.
    [[gnu::always_inline]] void store(double* out) const {
        std::memcpy(out, x, sizeof x);
        std::memcpy(out + G * W, q, sizeof q);
    }

    // Those of the vectors of lanes in `groups` alone, in their places.
    [[gnu::always_inline]] void store(double* out, unsigned groups) const {
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g) {
            if (!(groups >> g & 1)) continue;
            std::memcpy(out + (G + g) * W, &q[g], sizeof q[g]);
            if constexpr (VALUES) std::memcpy(out + g * W, &x[g], sizeof x[g]);
        }
    }
    // NOLINTEND(bugprone-implicit-widening-of-multiplication-result)
};

template <int W, bool FMA, bool VALUES>
[[gnu::always_inline]] inline void keep(const Run<W, FMA, VALUES>& r, const ChainJob& job,
                                        const Segment& s, int p) {
    const int slot = s.slot + s.hi - p;
    r.store(job.kept + static_cast<std::size_t>(slot) * 2 * GROUPS<W> * W, job.groups[slot]);
}

template <int W, bool FMA, bool VALUES>
[[gnu::always_inline]] inline void runchain(const ChainJob& job) {
    Run<W, FMA, VALUES> r;
    int p = job.top; // the next position to add
    int seg = 0;
    for (; p > job.l0; --p) {
        r.addabove(job, p);
        if (seg < job.nsegments && p <= job.segments[seg].hi) {
            keep(r, job, job.segments[seg], p);
            if (p == job.segments[seg].lo) ++seg;
        }
    }
    for (; seg < job.nsegments; ++seg) {
        const Segment& s = job.segments[seg];
        if (p > s.hi) {
            r.add(job, p, s.hi);
            p = s.hi;
        }
        for (; p >= s.lo; --p) {
            r.add(job, p, p - 1);
            keep(r, job, s, p);
        }
    }
    r.add(job, p, 0);
    double last[2 * GROUPS<W> * W];
    r.store(last);
    std::memcpy(job.s1, last, sizeof last / 2);
    std::memcpy(job.s2, last + GROUPS<W> * W, sizeof last / 2);
}

using ChainFn = void (*)(const ChainJob&);

#if defined(__x86_64__) || defined(__i386__)
template <bool FMA, bool VALUES> [[gnu::target("avx512f")]] void chainavx512(const ChainJob& job) {
    runchain<8, FMA, VALUES>(job);
}
template <bool FMA, bool VALUES> [[gnu::target("avx2,fma")]] void chainavx2(const ChainJob& job) {
    runchain<4, FMA, VALUES>(job);
}
#endif
template <bool VALUES> void chainpairs(const ChainJob& job) {
    runchain<2, false, VALUES>(job);
}

template <bool VALUES> ChainFn chainof(ChainWidth width) {
#if defined(__x86_64__) || defined(__i386__)
    switch (width) {
    case ChainWidth::avx512:
        return chainavx512<false, VALUES>;
    case ChainWidth::avx512fma:
        return chainavx512<true, VALUES>;
    case ChainWidth::avx2:
        return chainavx2<false, VALUES>;
    case ChainWidth::avx2fma:
        return chainavx2<true, VALUES>;
    default:
        break;
    }
#endif
    return chainpairs<VALUES>;
}

// The chains of the values' sums too, unless those are exact.
ChainFn chainof(ChainWidth width, bool values) {
    return values ? chainof<true>(width) : chainof<false>(width);
}

int vectorwidth(ChainWidth width) {
    switch (width) {
    case ChainWidth::avx512:
    case ChainWidth::avx512fma:
        return 8;
    case ChainWidth::avx2:
    case ChainWidth::avx2fma:
        return 4;
    default:
        return 2;
    }
}

// The chains of one block and the sums they keep; row c's sums at
// position p are in slot rowbase[c] - p.
struct BlockWork {
    std::vector<Segment> wanted;
    std::vector<Segment> segments;
    std::vector<int> rowbase;
    std::vector<std::uint8_t> groups; // see ChainJob
    std::vector<double> kept;
    int reads = 0;          // the last column before the block whose cells its scan reads
    std::int64_t tests = 0; // candidates its thread's scans tested
};

// What the second pass works in: the squares of the values, the blocks.
struct ColumnWork {
    std::vector<double> sq;
    BlockWork mine;   // the main thread's block
    BlockWork theirs; // the worker's
};

// The second pass with LANES = G W end positions per block, after the first
// or, on large tables, beside it.
template <int W> class ColumnPass {
  public:
    static constexpr int LANES = GROUPS<W> * W;

    // Without p1, the values' sums are chained too; with it they are exact
    // and come from these prefix sums.
    ColumnPass(const MinVarCells& cells, std::span<const double> values, const Spans& spans,
               ColumnWork& work, ChainFn chain, const double* p1)
        : cells_(cells), spans_(spans), work_(work), chain_(chain), x_(values.data()), sq_(work.sq),
          p1_(p1) {
        sq_.resize(static_cast<std::size_t>(cells.n) + 1);
        for (int i = 1; i <= cells.n; ++i) {
            const double v = values[static_cast<std::size_t>(i)];
            sq_[static_cast<std::size_t>(i)] = v * v;
        }
    }

    // Both passes. False, with cells already written, when the first gives
    // up.
    bool run(SpanFinder& spans) {
        work_.mine.tests = work_.theirs.tests = 0;
        const int blocks = (cells_.n - 2) / LANES + 1;
        if (twothreads(cells_.n)) return runtwo(blocks, spans);
        if (!spans.all()) return false;
        for (int b = 0; b < blocks; ++b) {
            chains(b, work_.mine);
            scan(b, work_.mine);
        }
        return true;
    }

    std::int64_t tests() const { return work_.mine.tests + work_.theirs.tests; }

  private:
    int start(int b) const { return 2 + b * LANES; }
    int top(int b) const { return std::min(cells_.n, start(b) + LANES - 1); }

    // A worker finds the spans chunk by chunk while the main thread takes
    // the blocks whose spans are found, then both take blocks in turn. Each
    // runs a block's chains and scans it once the blocks that hold the cells
    // it reads are done; those lie before it, so neither waits for the
    // other in a circle. Every cell is filled by the same operations on the
    // same values as on one thread.
    bool runtwo(int blocks, SpanFinder& spans) {
        std::atomic<int> found{1}; // spans are found up to this column; -1: the first pass gave up
        std::atomic<int> next{0};  // the first block nobody has taken
        std::atomic<int> through{0}; // blocks before it are all done
        const std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[blocks]);
        for (int b = 0; b < blocks; ++b)
            done[b].store(false, std::memory_order_relaxed);
        const auto block = [&](int b, BlockWork& work) {
            chains(b, work);
            const int needs = work.reads < 2 ? -1 : (work.reads - 2) / LANES;
            waitfor(through, [needs](int t) { return t > needs; });
            scan(b, work);
            // Whoever finds the next block done moves `through` past it.
            done[b].store(true);
            bool moved = false;
            for (int t = through.load(); t < blocks && done[t].load();)
                if (through.compare_exchange_weak(t, t + 1)) {
                    ++t;
                    moved = true;
                }
            if (moved) through.notify_all();
        };
        std::thread worker([&] {
            for (int from = 2; from <= cells_.n; from += CHUNK) {
                const int to = std::min(cells_.n, from + CHUNK - 1);
                if (!spans.chunk(from, to)) {
                    publish(found, -1);
                    return;
                }
                publish(found, to);
            }
            for (int b = next.fetch_add(1); b < blocks; b = next.fetch_add(1))
                block(b, work_.theirs);
        });
        bool whole = true;
        for (;;) {
            int b = next.load();
            if (b >= blocks) break;
            const int need = top(b);
            const int f = waitfor(found, [need](int v) { return v < 0 || v >= need; });
            if (f < 0) {
                whole = false;
                break;
            }
            if (next.compare_exchange_weak(b, b + 1)) block(b, work_.mine);
        }
        worker.join();
        return whole;
    }

    // Merges the positions every cell of the block needs into segments: for
    // each row those of all lanes, which lie close together, then across
    // rows; gaps of a few positions are cheaper kept than skipped.
    void plan(int l0, int top, BlockWork& work) const {
        work.wanted.clear();
        work.rowbase.resize(static_cast<std::size_t>(cells_.k) + 1);
        for (int c = 2; c <= std::min(cells_.k, top); ++c) {
            const std::int16_t* const his = spans_.hi.data() + cells_.at(c, 0);
            const std::int16_t* const los = spans_.lo.data() + cells_.at(c, 0);
            int hi = 0;
            int lo = std::numeric_limits<int>::max();
            for (int l = std::max(l0, c); l <= top; ++l) {
                hi = std::max<int>(hi, his[l]);
                lo = std::min<int>(lo, los[l]);
            }
            work.wanted.push_back({hi, lo, 0, c});
        }
        std::sort(work.wanted.begin(), work.wanted.end(),
                  [](const Segment& a, const Segment& b) { return a.hi > b.hi; });
        work.segments.clear();
        int slots = 0;
        for (const Segment& w : work.wanted) {
            if (!work.segments.empty() && w.hi >= work.segments.back().lo - 4) {
                Segment& last = work.segments.back();
                slots += std::max(0, last.lo - w.lo);
                last.lo = std::min(last.lo, w.lo);
            } else {
                work.segments.push_back({w.hi, w.lo, slots, 0});
                slots += w.hi - w.lo + 1;
            }
            const Segment& holder = work.segments.back();
            work.rowbase[static_cast<std::size_t>(w.row)] = holder.slot + holder.hi;
        }
        // Grown, never shrunk: growing again would fill with zeros.
        const auto kept = static_cast<std::size_t>(slots) * 2 * LANES;
        if (work.kept.size() < kept) work.kept.resize(kept);
        // Each cell needs the sums of its own lane at its span's positions.
        work.groups.assign(static_cast<std::size_t>(slots), 0);
        std::uint8_t* const groups = work.groups.data();
        for (int c = 2; c <= std::min(cells_.k, top); ++c) {
            const std::int16_t* const his = spans_.hi.data() + cells_.at(c, 0);
            const std::int16_t* const los = spans_.lo.data() + cells_.at(c, 0);
            const int base = work.rowbase[static_cast<std::size_t>(c)];
            for (int l = std::max(l0, c); l <= top; ++l) {
                const auto group = static_cast<std::uint8_t>(1u << ((l - l0) / W));
                for (int i = his[l]; i >= los[l]; --i)
                    groups[base - i] |= group;
            }
        }
        work.reads = work.segments.empty() ? 0 : std::min(work.segments.front().hi, l0) - 1;
    }

    // Runs block b's chains; writes row 1 of its columns.
    void chains(int b, BlockWork& work) const {
        const int l0 = start(b);
        const int last = top(b);
        plan(l0, last, work);
        double s1[LANES];
        double s2[LANES];
        const ChainJob job{x_,
                           sq_.data(),
                           l0,
                           last,
                           work.segments.data(),
                           static_cast<int>(work.segments.size()),
                           s1,
                           s2,
                           work.kept.data(),
                           work.groups.data()};
        chain_(job);
        double* const row1 = cells_.costrow(1);
        for (int j = 0; l0 + j <= last; ++j) {
            const double sum = p1_ ? p1_[l0 + j] : s1[j];
            row1[l0 + j] = s2[j] - sum * sum / (l0 + j);
        }
    }

    // The block's cells in the plain order, column by column; row by row
    // where none reads a cell of the block itself, which gives the same
    // cells and keeps each row's spans and sums together.
    void scan(int b, BlockWork& work) const {
        const int l0 = start(b);
        const int lanes = top(b) - l0 + 1;
        if (!work.segments.empty() && work.segments.front().hi <= l0) {
            for (int c = 2; c <= cells_.k; ++c)
                for (int j = 0; j < lanes; ++j)
                    cell(c, l0 + j, j, work);
        } else {
            for (int j = 0; j < lanes; ++j)
                for (int c = 2; c <= cells_.k; ++c)
                    cell(c, l0 + j, j, work);
        }
    }

    void cell(int c, int l, int j, BlockWork& work) const {
        std::int16_t* const firsts = cells_.firstrow(c);
        if (l < c) {
            firsts[l] = 2; // every candidate +infinity: the lowest position stays
            return;
        }
        const int lo = spans_.lo[cells_.at(c, l)];
        const int hi = spans_.hi[cells_.at(c, l)];
        const int base = work.rowbase[static_cast<std::size_t>(c)];
        const double* const prev = cells_.costrow(c - 1);
        double best = INF;
        int first = hi;
        for (int i = hi; i >= lo; --i) {
            const double* const sums =
                work.kept.data() + static_cast<std::size_t>(base - i) * 2 * LANES + j;
            const double s1 = p1_ ? p1_[l] - p1_[i - 1] : sums[0];
            const double w = l - i + 1;
            const double d = sums[LANES] - s1 * s1 / w;
            const double cand = d + prev[i - 1];
            if (!(best < cand)) {
                best = cand;
                first = i;
            }
        }
        cells_.costrow(c)[l] = best;
        firsts[l] = static_cast<std::int16_t>(first);
        work.tests += hi - lo + 1;
    }

    const MinVarCells& cells_;
    const Spans& spans_;
    ColumnWork& work_;
    ChainFn chain_;
    const double* x_;
    std::vector<double>& sq_;
    const double* p1_;
};

// Which of two ways of the same width runs one block's chains sooner here,
// over a few thousand positions, best of five; they give the same bits.
ChainWidth quicker(ChainWidth a, ChainWidth b) {
    constexpr int top = 4096;
    const int lanes = groupsat(vectorwidth(a)) * vectorwidth(a);
    std::vector<double> x(top + 1);
    for (int i = 1; i <= top; ++i)
        x[static_cast<std::size_t>(i)] = 0.1 * i;
    std::vector<double> sums(2 * static_cast<std::size_t>(lanes));
    const ChainJob job{x.data(), x.data(),    top - lanes + 1,     top,     nullptr,
                       0,        sums.data(), sums.data() + lanes, nullptr, nullptr};
    const auto time = [&job](ChainWidth w) {
        const auto start = std::chrono::steady_clock::now();
        chainof(w, true)(job);
        return std::chrono::steady_clock::now() - start;
    };
    auto besta = time(a);
    auto bestb = time(b);
    for (int trial = 0; trial < 4; ++trial) {
        besta = std::min(besta, time(a));
        bestb = std::min(bestb, time(b));
    }
    return bestb < besta ? b : a;
}

// The widest ways this processor has, unless MORVIK_MINVAR_VECTORS asks
// for a narrower one ("avx2" or "pairs"): every way gives the same bits, so
// this only lets their speed be compared, and the narrow ones be tested,
// on a processor that has the wide one.
ChainWidth widest() {
    const char* const asked = std::getenv("MORVIK_MINVAR_VECTORS");
    const std::string_view want = asked ? asked : "";
    if (want == "pairs") return ChainWidth::pairs;
    if (want != "avx2" && chainwidthsupported(ChainWidth::avx512)) {
        static const ChainWidth chosen = quicker(ChainWidth::avx512, ChainWidth::avx512fma);
        return chosen;
    }
    if (chainwidthsupported(ChainWidth::avx2)) {
        static const ChainWidth chosen = quicker(ChainWidth::avx2, ChainWidth::avx2fma);
        return chosen;
    }
    return ChainWidth::pairs;
}

} // namespace

bool chainwidthsupported(ChainWidth width) {
#if defined(__x86_64__) || defined(__i386__)
    switch (width) {
    case ChainWidth::avx512:
    case ChainWidth::avx512fma:
        return __builtin_cpu_supports("avx512f");
    case ChainWidth::avx2:
    case ChainWidth::avx2fma:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    default:
        return true;
    }
#else
    return width == ChainWidth::best || width == ChainWidth::pairs;
#endif
}

bool eightlanes(ChainWidth width) {
    return vectorwidth(width == ChainWidth::best ? widest() : width) == 8;
}

NearScan nearscan(const MinVarCells& cells, std::span<const double> x, ChainWidth width,
                  std::int64_t& tests) {
    // Some megabytes on a full table, kept on each thread that classes:
    // pages faulted in afresh on every call can cost more than the scan.
    static thread_local struct {
        Sums sums;
        Spreads spreads;
        Spans spans;
        std::vector<double> quickrows;
        std::vector<double> scratch;
        ColumnWork columns;
    } work;
    tests = 0;
    if (width == ChainWidth::best) width = widest();
    NearKernel kernel{nearcell, nearcells, nearcells};
#if defined(__x86_64__) || defined(__i386__)
    if (vectorwidth(width) == 8) kernel = {nearcell512, nearcells512<1>, nearcells512<2>};
#endif
    if (!prepare(x, cells.n, work.sums)) return NearScan::unsuited;
    SpanFinder spans(work.sums, cells.n, cells.k, work.spans, work.quickrows, work.scratch,
                     work.spreads, kernel);
    if (!spans.start()) return NearScan::unbounded;
    const bool exact = valuesumsexact(x);
    const ChainFn chain = chainof(width, !exact);
    const double* const p1 = exact ? work.sums.p1.data() : nullptr;
    const auto both = [&](auto pass) {
        const bool done = pass.run(spans);
        tests = spans.tests() + pass.tests();
        return done;
    };
    const bool done = vectorwidth(width) == 8
                          ? both(ColumnPass<8>(cells, x, work.spans, work.columns, chain, p1))
                      : vectorwidth(width) == 4
                          ? both(ColumnPass<4>(cells, x, work.spans, work.columns, chain, p1))
                          : both(ColumnPass<2>(cells, x, work.spans, work.columns, chain, p1));
    if (done) return NearScan::done;
    startcells(cells); // for the full scan
    return NearScan::toowide;
}

} // namespace morvik
