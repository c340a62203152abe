// The near-set scan: the chained scan's fast way on sorted data with finite
// bounds. Two passes.
//
// First pass, over rows. Prefix sums give, in O(1), a quick d(i, l) that is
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
// Second pass, over columns in the plain order. The downward chains of a
// block of neighbouring end positions run side by side to position 1, all
// lanes adding the same position at once, which gives row 1, and keep d
// where some cell of the block has its span; each cell then tests its span
// from the top down, as the plain programme does.
// Its computed candidate is fl(d(i, l) + B(c - 1, i - 1)) with d within
// E(l) of D (see minvarchains.cpp) and B within (c - 1) G(l) of OPT, so
// within epsb(l) of C(i, l). The plain winner, and every candidate that ties
// it, is then within 2 epsb(l) of m(l): in N(l) for DELTA(l) = 2 epsb(l).
// Every candidate outside the span rounds above the winner, which is the
// plain programme's.
//
// The chains hold all but a small share of the work: n^2 / 2 additions for
// each of the two sums, which no order of testing avoids. Their lanes run
// as wide as the processor allows, and on large tables a second thread runs
// some blocks' chains ahead; lane for lane the additions are the same, so
// every width and either thread gives the same bits.

#include "classing/minvarscan.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace morvik {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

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
    s.p1.assign(cols, 0.0);
    s.p2.assign(cols, 0.0);
    s.recip.assign(cols, 0.0);
    s.pabs.assign(cols, 0.0);
    s.most.assign(cols, 0.0);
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
//  - E, G: the chained d's error bound and the plain cells' (minvarchains.cpp);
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
struct Spreads {
    std::vector<double> fixed;
    std::vector<double> perclass;

    double at(int c, int l) const {
        return fixed[static_cast<std::size_t>(l)] + (c - 1) * perclass[static_cast<std::size_t>(l)];
    }
};

Spreads nearspreads(const Sums& s, int n) {
    const auto cols = static_cast<std::size_t>(n) + 1;
    Spreads out{std::vector<double>(cols, 0.0), std::vector<double>(cols, 0.0)};
    for (int l = 1; l <= n; ++l) {
        const double q = s.p2[static_cast<std::size_t>(l)];
        const double largest = s.most[static_cast<std::size_t>(l)];
        const double e = 4.0 * (l + 1) * U * q + (l + 3) * ETA;
        const double g = e + 2 * U * q + ETA;
        const double d1 = 2.001 * (l + 1) * U * s.pabs[static_cast<std::size_t>(l)];
        const double eq =
            2.001 * (l + 1) * U * q + d1 * (2 * largest + d1) + 20 * U * (q + d1 * d1) + 4 * ETA;
        const double epsq = eq + 5 * U * q + ETA;
        // spread = 4 (2 epsb + 2 epsq), epsb = e + (c - 1) (g + epsq) + 2.1 u q + ETA
        out.fixed[static_cast<std::size_t>(l)] = 4 * (2 * (e + 2.1 * U * q + ETA) + 2 * epsq);
        out.perclass[static_cast<std::size_t>(l)] = 8 * (g + epsq);
    }
    return out;
}

// Spans of the near sets, cell by cell, row-major like the matrices.
struct Spans {
    std::vector<std::int16_t> lo;
    std::vector<std::int16_t> hi;
};

// One quick row from the one before it; gives up past a budget of tests.
class QuickRow {
  public:
    QuickRow(const Sums& s, int n, int c, const double* prev, double* own, std::int16_t* lo,
             std::int16_t* hi, double* quick, const Spreads& spreads, std::int64_t budget)
        : s_(s), n_(n), classes_(c - 1), prev_(prev), own_(own), lo_(lo), hi_(hi), quick_(quick),
          fixed_(spreads.fixed.data()), perclass_(spreads.perclass.data()), budget_(budget) {}

    // Cells a..b, whose near sets all lie within positions p..q.
    void solve(int a, int b, int p, int q) {
        if (a > b) return;
        const double far = spread(b); // the widest any of them needs
        while (a <= b && tests_ <= budget_) {
            const int l = a + (b - a) / 2;
            const int below = cell(l, p, std::min(q, l), far);
            solve(a, l - 1, p, hi_[l]);
            a = l + 1;
            p = below;
        }
    }

    // As solve(c, n, c, n), the cells left of the middle one on a second
    // thread with scratch of its own; each cell is found as by solve().
    void solvesplit(int c, std::vector<double>& scratch) {
        const int l = c + (n_ - c) / 2;
        const int below = cell(l, c, l, spread(n_));
        QuickRow left(*this);
        left.quick_ = scratch.data();
        left.tests_ = 0;
        std::thread worker([&left, c, l, hi = hi_[l]] { left.solve(c, l - 1, c, hi); });
        solve(l + 1, n_, below, n_);
        worker.join();
        tests_ += left.tests_;
    }

    std::int64_t tests() const { return tests_; }
    bool done() const { return tests_ <= budget_; }

  private:
    double spread(int l) const { return fixed_[l] + classes_ * perclass_[l]; }

    // Finds the span of cell l from positions p..q; returns the lowest
    // position that the near set of any cell right of it may hold, those
    // needing spreads up to far.
    int cell(int l, int p, int q, double far) {
        const double least = candidates(l, p, q);
        const double width = spread(l);
        const double limit = least + width;
        const double reach = least + std::max(width, far);
        int below = p;
        while (!(quick_[below] <= reach))
            ++below;
        int lo = below;
        while (!(quick_[lo] <= limit))
            ++lo;
        int hi = q;
        while (!(quick_[hi] <= limit))
            --hi;
        own_[l] = least;
        lo_[l] = static_cast<std::int16_t>(lo);
        hi_[l] = static_cast<std::int16_t>(hi);
        tests_ += q - p + 1;
        return below;
    }

    double candidates(int l, int p, int q) const {
        return quickcandidates(PrefixRows{s_.p1.data(), s_.p2.data(), s_.recip.data(), n_}, prev_,
                               quick_, l, p, q);
    }

    const Sums& s_;
    int n_;
    double classes_; // c - 1
    const double* prev_;
    double* own_;
    std::int16_t* lo_;
    std::int16_t* hi_;
    double* quick_;
    const double* fixed_;
    const double* perclass_;
    std::int64_t budget_;
    std::int64_t tests_ = 0;
};

// The first pass. False when the near sets are too wide to pay.
bool findspans(const Sums& s, int n, int k, Spans& spans, std::int64_t& tests) {
    const auto cols = static_cast<std::size_t>(n) + 1;
    spans.lo.assign(static_cast<std::size_t>(k + 1) * cols, 0);
    spans.hi.assign(static_cast<std::size_t>(k + 1) * cols, 0);
    std::vector<double> prev(cols, INF);
    std::vector<double> own(cols, INF);
    std::vector<double> quick(cols);
    std::vector<double> quick2;
    const bool split = n >= 4096 && std::thread::hardware_concurrency() >= 2;
    if (split) quick2.resize(cols);
    for (int l = 1; l <= n; ++l) {
        const double s1 = s.p1[l];
        prev[l] = s.p2[l] - s1 * s1 * s.recip[n - l + 1];
    }
    // Where the bounds exceed the whole cost, as with a large common offset,
    // nothing is near or far; past a sixteenth of all candidates the
    // stepwise scan is no slower.
    const Spreads spreads = nearspreads(s, n);
    if (!(spreads.at(2, n) < prev[static_cast<std::size_t>(n)])) return false;
    const std::int64_t budget = std::int64_t{k - 1} * n * (n + 64) / 16;
    for (int c = 2; c <= k; ++c) {
        std::fill(own.begin(), own.end(), INF);
        const std::size_t row = static_cast<std::size_t>(c) * cols;
        QuickRow search(s, n, c, prev.data(), own.data(), spans.lo.data() + row,
                        spans.hi.data() + row, quick.data(), spreads, budget - tests);
        if (split)
            search.solvesplit(c, quick2);
        else
            search.solve(c, n, c, n);
        tests += search.tests();
        if (!search.done()) return false;
        std::swap(prev, own);
    }
    return true;
}

// Positions hi down to lo whose d values some cell of the block needs,
// position p kept in slot `slot + hi - p`.
struct Segment {
    int hi;
    int lo;
    int slot;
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
    double* kept; // d by slot, the lanes side by side
};

template <int W> struct VecOf {
    typedef double type __attribute__((vector_size(W * sizeof(double))));
};
template <int W> using Vec = typename VecOf<W>::type;
static_assert(sizeof(Vec<8>) == 8 * sizeof(double));

constexpr int G = 4; // vectors per sum: enough additions in flight

template <int W> struct Lanes {
    Vec<W> s1[G] = {};
    Vec<W> s2[G] = {};
    Vec<W> end[G]; // each lane's end position

    explicit Lanes(int l0) {
        for (int g = 0; g < G; ++g)
            for (int h = 0; h < W; ++h)
                end[g][h] = l0 + g * W + h;
    }
};

// s += v. From AVX2 on, the additions of the squares go to the
// multiply-add units as v * 1 + s, which rounds once, exactly as the sum;
// the asm keeps the compiler from turning it back into an addition. Clang
// checks the asm against the template's own target and gets plain sums.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
constexpr int FMAFROM = 4;
#else
constexpr int FMAFROM = 1 << 30;
#endif

template <int W>
[[gnu::always_inline]] inline void addfma(Vec<W>& s0, Vec<W>& s1, Vec<W>& s2, Vec<W>& s3,
                                          const Vec<W>& v) {
    if constexpr (W >= FMAFROM) {
        const Vec<W> one = Vec<W>{} + 1.0;
        asm("vfmadd231pd %5, %4, %0\n\t"
            "vfmadd231pd %5, %4, %1\n\t"
            "vfmadd231pd %5, %4, %2\n\t"
            "vfmadd231pd %5, %4, %3"
            : "+v"(s0), "+v"(s1), "+v"(s2), "+v"(s3)
            : "v"(v), "v"(one));
    } else {
        s0 += v;
        s1 += v;
        s2 += v;
        s3 += v;
    }
}

// Every lane adds position p; those that end below p add zeros.
template <int W, bool ABOVE>
[[gnu::always_inline]] inline void addstep(Lanes<W>& a, const ChainJob& job, int p) {
    const Vec<W> x = job.x[p] - Vec<W>{}; // exact: a broadcast
    const Vec<W> sq = job.sq[p] - Vec<W>{};
    for (int g = 0; g < G; ++g) {
        if constexpr (ABOVE) {
            const Vec<W> zero = {};
            a.s1[g] += a.end[g] >= p ? x : zero;
            a.s2[g] += a.end[g] >= p ? sq : zero;
        } else {
            a.s1[g] += x;
            a.s2[g] += sq;
        }
    }
}

// Positions from down to past, every lane below its end: the bulk of the
// work, on sums held in registers.
template <int W>
[[gnu::always_inline]] inline void addrun(Lanes<W>& a, const ChainJob& job, int from, int past) {
    Vec<W> x0 = a.s1[0], x1 = a.s1[1], x2 = a.s1[2], x3 = a.s1[3];
    Vec<W> q0 = a.s2[0], q1 = a.s2[1], q2 = a.s2[2], q3 = a.s2[3];
    for (int p = from; p > past; --p) {
        const Vec<W> x = job.x[p] - Vec<W>{}; // exact: a broadcast
        const Vec<W> sq = job.sq[p] - Vec<W>{};
        x0 += x;
        x1 += x;
        x2 += x;
        x3 += x;
        addfma<W>(q0, q1, q2, q3, sq);
    }
    a.s1[0] = x0, a.s1[1] = x1, a.s1[2] = x2, a.s1[3] = x3;
    a.s2[0] = q0, a.s2[1] = q1, a.s2[2] = q2, a.s2[3] = q3;
}

// Positions from down to past.
template <int W>
[[gnu::always_inline]] inline void addsteps(Lanes<W>& a, const ChainJob& job, int from, int past) {
    for (; from > past && from > job.l0; --from)
        addstep<W, true>(a, job, from);
    if (from > past) addrun<W>(a, job, from, past);
}

template <int W> [[gnu::always_inline]] inline void runchain(const ChainJob& job) {
    Lanes<W> a(job.l0);
    int p = job.top;
    for (int seg = 0; seg < job.nsegments; ++seg) {
        const Segment& s = job.segments[seg];
        addsteps<W>(a, job, p, s.hi);
        p = std::min(p, s.hi);
        for (; p >= s.lo; --p) {
            addsteps<W>(a, job, p, p - 1);
            double* const out = job.kept + static_cast<std::size_t>(s.slot + s.hi - p) * G * W;
            for (int g = 0; g < G; ++g) {
                const Vec<W> w = a.end[g] - (p - 1.0);
                const Vec<W> d = a.s2[g] - a.s1[g] * a.s1[g] / w;
                std::memcpy(out + g * W, &d, sizeof d);
            }
        }
    }
    addsteps<W>(a, job, p, 0);
    for (int g = 0; g < G; ++g) {
        std::memcpy(job.s1 + g * W, &a.s1[g], sizeof a.s1[g]);
        std::memcpy(job.s2 + g * W, &a.s2[g], sizeof a.s2[g]);
    }
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx512f")]] void chainavx512(const ChainJob& job) {
    runchain<8>(job);
}
[[gnu::target("avx2,fma")]] void chainavx2(const ChainJob& job) {
    runchain<4>(job);
}
#endif
void chainpairs(const ChainJob& job) {
    runchain<2>(job);
}

// The second pass with LANES = G W end positions per block.
// The chains of one block and the d values they keep.
struct BlockWork {
    std::vector<Segment> wanted;
    std::vector<Segment> segments;
    std::vector<double> kept;
};

// The second pass with LANES = G W end positions per block. Cells need the
// blocks in order, chains do not: on large tables a second thread runs the
// chains of every other block ahead, into buffers of its own, and each cell
// is still filled by the same operations on the same values.
template <int W> class ColumnPass {
  public:
    static constexpr int LANES = G * W;

    ColumnPass(const MinVarCells& cells, std::span<const double> values, const Spans& spans,
               void (*chain)(const ChainJob&))
        : cells_(cells), spans_(spans), chain_(chain), x_(static_cast<std::size_t>(cells.n) + 1),
          sq_(static_cast<std::size_t>(cells.n) + 1) {
        for (int i = 1; i <= cells.n; ++i) {
            const double v = values[static_cast<std::size_t>(i)];
            x_[static_cast<std::size_t>(i)] = v;
            sq_[static_cast<std::size_t>(i)] = v * v;
        }
    }

    std::int64_t run() {
        const int blocks = (cells_.n - 2) / LANES + 1;
        if (cells_.n < 4096 || std::thread::hardware_concurrency() < 2) {
            BlockWork work;
            for (int b = 0; b < blocks; ++b) {
                chains(b, work);
                scan(b, work);
            }
        } else {
            runtwo(blocks);
        }
        return tests_;
    }

  private:
    int start(int b) const { return 2 + b * LANES; }

    // The main thread scans every block and runs the chains of one block in
    // three, which evens out the work; the worker runs the others ahead,
    // into a ring of buffers: its k-th block may go into buffer k % RING
    // once the block that last used it is scanned.
    static constexpr int RING = 8;
    static bool mainchains(int b) { return b % 3 == 0; }
    static int workerindex(int b) { return b - (b + 2) / 3; }

    void runtwo(int blocks) {
        BlockWork mine;
        BlockWork theirs[RING];
        std::atomic<int> ready{-1};
        std::atomic<int> scanned{-1};
        std::thread worker([&] {
            std::vector<int> done; // the worker's blocks so far
            for (int b = 0; b < blocks; ++b) {
                if (mainchains(b)) continue;
                const int k = static_cast<int>(done.size());
                if (k >= RING) waitfor(scanned, done[static_cast<std::size_t>(k - RING)]);
                chains(b, theirs[k % RING]);
                done.push_back(b);
                ready.store(b, std::memory_order_release);
                ready.notify_one();
            }
        });
        for (int b = 0; b < blocks; ++b) {
            if (mainchains(b)) {
                chains(b, mine);
                scan(b, mine);
            } else {
                waitfor(ready, b);
                scan(b, theirs[workerindex(b) % RING]);
            }
            scanned.store(b, std::memory_order_release);
            scanned.notify_one();
        }
        worker.join();
    }

    static void waitfor(std::atomic<int>& counter, int value) {
        for (int now = counter.load(std::memory_order_acquire); now < value;
             now = counter.load(std::memory_order_acquire))
            counter.wait(now, std::memory_order_acquire);
    }

    // Merges the positions every cell of the block needs into segments: for
    // each row those of all lanes, which lie close together, then across
    // rows; gaps of a few positions are cheaper kept than skipped.
    void plan(int l0, int top, BlockWork& work) const {
        work.wanted.clear();
        for (int c = 2; c <= std::min(cells_.k, top); ++c) {
            Segment w{0, std::numeric_limits<int>::max(), 0};
            for (int l = std::max(l0, c); l <= top; ++l) {
                w.hi = std::max<int>(w.hi, spans_.hi[cells_.at(c, l)]);
                w.lo = std::min<int>(w.lo, spans_.lo[cells_.at(c, l)]);
            }
            work.wanted.push_back(w);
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
                work.segments.push_back({w.hi, w.lo, slots});
                slots += w.hi - w.lo + 1;
            }
        }
        work.kept.resize(static_cast<std::size_t>(slots) * LANES);
    }

    // Runs block b's chains; writes row 1 of its columns.
    void chains(int b, BlockWork& work) const {
        const int l0 = start(b);
        const int top = std::min(cells_.n, l0 + LANES - 1);
        plan(l0, top, work);
        double s1[LANES];
        double s2[LANES];
        const ChainJob job{x_.data(),
                           sq_.data(),
                           l0,
                           top,
                           work.segments.data(),
                           static_cast<int>(work.segments.size()),
                           s1,
                           s2,
                           work.kept.data()};
        chain_(job);
        double* const row1 = cells_.costrow(1);
        for (int j = 0; l0 + j <= top; ++j)
            row1[l0 + j] = s2[j] - s1[j] * s1[j] / (l0 + j);
    }

    void scan(int b, const BlockWork& work) {
        const int l0 = start(b);
        for (int j = 0; j < LANES && l0 + j <= cells_.n; ++j)
            column(l0 + j, j, work);
    }

    // d of positions i = hi, hi - 1, ... of lane j at kept(j, hi)[(hi - i) * LANES].
    static const double* kept(const BlockWork& work, int j, int hi) {
        auto s = std::upper_bound(work.segments.begin(), work.segments.end(), hi,
                                  [](int v, const Segment& g) { return v > g.hi; });
        --s;
        return work.kept.data() + static_cast<std::size_t>(s->slot + s->hi - hi) * LANES + j;
    }

    void column(int l, int j, const BlockWork& work) {
        for (int c = 2; c <= cells_.k; ++c) {
            std::int16_t* const firsts = cells_.firstrow(c);
            if (l < c) {
                firsts[l] = 2; // every candidate +infinity: the lowest position stays
                continue;
            }
            const int lo = spans_.lo[cells_.at(c, l)];
            const int hi = spans_.hi[cells_.at(c, l)];
            const double* const d = kept(work, j, hi);
            const double* const prev = cells_.costrow(c - 1);
            double best = INF;
            int first = hi;
            for (int i = hi; i >= lo; --i) {
                const double cand = d[static_cast<std::size_t>(hi - i) * LANES] + prev[i - 1];
                if (!(best < cand)) {
                    best = cand;
                    first = i;
                }
            }
            cells_.costrow(c)[l] = best;
            firsts[l] = static_cast<std::int16_t>(first);
            tests_ += hi - lo + 1;
        }
    }

    const MinVarCells& cells_;
    const Spans& spans_;
    void (*chain_)(const ChainJob&);
    std::vector<double> x_;
    std::vector<double> sq_;
    std::int64_t tests_ = 0;
};

ChainWidth widest() {
    if (chainwidthsupported(ChainWidth::avx512)) return ChainWidth::avx512;
    if (chainwidthsupported(ChainWidth::avx2)) return ChainWidth::avx2;
    return ChainWidth::pairs;
}

} // namespace

bool chainwidthsupported(ChainWidth width) {
#if defined(__x86_64__) || defined(__i386__)
    switch (width) {
    case ChainWidth::avx512:
        return __builtin_cpu_supports("avx512f");
    case ChainWidth::avx2:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    default:
        return true;
    }
#else
    return width == ChainWidth::best || width == ChainWidth::pairs;
#endif
}

bool nearscan(const MinVarCells& cells, std::span<const double> x, ChainWidth width,
              std::int64_t& tests) {
    Sums sums;
    Spans spans;
    tests = 0;
    if (!prepare(x, cells.n, sums) || !findspans(sums, cells.n, cells.k, spans, tests))
        return false;
    if (width == ChainWidth::best) width = widest();
#if defined(__x86_64__) || defined(__i386__)
    if (width == ChainWidth::avx512) {
        tests += ColumnPass<8>(cells, x, spans, chainavx512).run();
        return true;
    }
    if (width == ChainWidth::avx2) {
        tests += ColumnPass<4>(cells, x, spans, chainavx2).run();
        return true;
    }
#endif
    tests += ColumnPass<2>(cells, x, spans, chainpairs).run();
    return true;
}

} // namespace morvik
