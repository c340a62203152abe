#pragma once
// The two ways minvarlimits fills its working matrices, each cell exactly as
// the plain programme leaves it (see minvar.cpp). Internal to the classing
// folder and its tests.

#include "state/appstate.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>

namespace morvik {

// The processors this process may run on now: those its affinity mask
// allows, fewer where a cgroup CPU quota caps it. At least 1.
int usablecpus();

// Whether a table is large enough for a second thread to pay, and a second
// processor is free to run it: allowed (usablecpus) and not taken by other
// runnable threads just now. Two threads that must share one processor
// only wait for each other, for milliseconds at each hand-over on a busy
// machine. MORVIK_MINVAR_THREADS=1 or 2 decides instead (for the tests).
bool twothreads(int n);

// Waits until done(a) holds, for a value the other thread publishes with
// a store and a notify_all. It is usually about to, so the wait spins a
// little; then it blocks, as the other thread may not be running at all
// on a busy machine. Returns the value that satisfied done.
template <class T, class Done> T waitfor(const std::atomic<T>& a, Done done) {
    for (int spins = 0; spins < 500; ++spins) { // some microseconds
        const T v = a.load(std::memory_order_acquire);
        if (done(v)) return v;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    for (;;) {
        const T v = a.load(std::memory_order_acquire);
        if (done(v)) return v;
        a.wait(v, std::memory_order_acquire);
    }
}

// Publishes v for waitfor.
template <class T> void publish(std::atomic<T>& a, T v) {
    a.store(v, std::memory_order_release);
    a.notify_all();
}

// The rounding terms of both scans' error bounds.
inline constexpr double U = 0x1p-53;                                     // unit roundoff
inline constexpr double ETA = std::numeric_limits<double>::denorm_min(); // smallest subnormal
inline constexpr double INF = std::numeric_limits<double>::infinity();

// Two neighbouring positions (or lanes) side by side, added lane by lane.
using Pair = double __attribute__((vector_size(16)));

inline Pair load(const double* p) {
    Pair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The prefix sums of the values (p1) and of their squares (p2) over
// positions 1..n, and recip[n - w + 1] = 1 / w for a class of w values.
struct PrefixRows {
    const double* p1;
    const double* p2;
    const double* recip;
    int n;
};

// The candidates of the cell ending at l with first positions p..q, each
// d(i, l) from the prefix sums plus prev[i - 1], into quick[p..q], two
// positions at a time; returns the least.
inline double quickcandidates(const PrefixRows& s, const double* prev, double* quick, int l, int p,
                              int q) {
    const double* const p1 = s.p1 + p - 1;
    const double* const p2 = s.p2 + p - 1;
    const double* const before = prev + p - 1;
    const double* const recip = s.recip + s.n - l + p;
    double* const out = quick + p;
    const Pair s1l = {s.p1[l], s.p1[l]};
    const Pair s2l = {s.p2[l], s.p2[l]};
    const int count = q - p + 1;
    Pair least = {INF, INF};
    int j = 0;
    for (; j + 1 < count; j += 2) {
        const Pair s1 = s1l - load(p1 + j);
        const Pair s2 = s2l - load(p2 + j);
        const Pair v = (s2 - s1 * s1 * load(recip + j)) + load(before + j);
        std::memcpy(out + j, &v, sizeof v);
        least = v < least ? v : least;
    }
    double most = least[1] < least[0] ? least[1] : least[0];
    if (j < count) {
        const double s1 = s.p1[l] - p1[j];
        out[j] = (s.p2[l] - p2[j] - s1 * s1 * recip[j]) + before[j];
        most = out[j] < most ? out[j] : most;
    }
    return most;
}

// The matrices bestcost and firstindex of k + 1 rows and n + 1 columns,
// row-major, with the start values already in: cost(1, 1) = 0, every other
// cost +infinity, first(c, 1) = 1.
struct MinVarCells {
    double* costs;
    std::int16_t* firsts;
    int n;
    int k;

    std::size_t at(int c, int l) const {
        return static_cast<std::size_t>(c) * static_cast<std::size_t>(n + 1) +
               static_cast<std::size_t>(l);
    }
    double* costrow(int c) const { return costs + at(c, 0); }
    std::int16_t* firstrow(int c) const { return firsts + at(c, 0); }
};

// Re-creates s.bestcost and s.firstindex for nobs and nclasses, with their
// start values and row 1's first positions (always 1).
MinVarCells setupcells(AppState& s);

// Puts every cell back to those start values.
void startcells(const MinVarCells& m);

// True when every running sum the plain programme forms, of the values and
// of their squares over any run of positions, is exact: all values are whole
// multiples of one power of two q, q^2 a representable quantum, and the
// squares add up to fewer than 2^53 units of q^2; and no sum's square
// overflows. The sums are then the same in any order. x holds the values at
// positions 1..n (x[0] unused).
bool sumsareexact(std::span<const double> x);

// True when every running sum of the values alone is exact, in any order:
// all are whole multiples of one power of two q whose absolute values add up
// to fewer than 2^53 units of q.
bool valuesumsexact(std::span<const double> x);

// Needs sumsareexact and the values in ascending order. Searches each row
// over prefix sums in O(n log n) where near-ties are few; where they are
// many, gives up with every cell at its start value and returns false.
// tests receives the number of candidates tested.
bool exactscan(const MinVarCells& cells, std::span<const double> x, std::int64_t& tests);

// The widths the chains of chainedscan may run at: pairs of lanes on any
// processor, four or eight with AVX2 or AVX-512, the squares' additions on
// the adders or (fma) the multiply-adders. Every one gives the same bits;
// best is the widest this processor has, in the way that runs quicker here.
enum class ChainWidth { best, pairs, avx2, avx2fma, avx512, avx512fma };
bool chainwidthsupported(ChainWidth width);
// True where a width runs eight lanes to a vector: AVX-512 asked for, or
// best on a processor that has it.
bool eightlanes(ChainWidth width);

// Any data, without the exact-sums search: the near-set scan, the full scan
// where it gives up, the plain loops where neither applies. Returns the
// number of candidates tested.
std::int64_t chainedscan(const MinVarCells& cells, std::span<const double> x,
                         ChainWidth width = ChainWidth::best);

// How nearscan ended. Unless done, every cell is at its start value.
enum class NearScan {
    done,
    unbounded, // the error bounds exceed the whole cost: no candidate can be ruled out
    toowide,   // the spans grew too wide to pay, as where many values are equal
    unsuited,  // the values are not ascending, or their squares could overflow
};

// chainedscan's way for ascending values whose squares and sums stay far
// from overflow: each cell tests only the span that its near set, found
// from prefix sums and error bounds, allows.
NearScan nearscan(const MinVarCells& cells, std::span<const double> x, ChainWidth width,
                  std::int64_t& tests);

// chainedscan's way where nearscan finds no bounds: every candidate, eight
// cells of a row at once. Returns the number of candidates tested.
std::int64_t fullscan(const MinVarCells& cells, std::span<const double> x, ChainWidth width);

} // namespace morvik
