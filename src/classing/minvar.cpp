// Fisher's exact optimal grouping. The plain programme is, for l = 2..n:
//
//   s1 = s2 = w = 0
//   for i = l down to 1:                 (i is the first position of the last class)
//     s2 += x[i]^2; s1 += x[i]; w += 1; d = s2 - s1 * s1 / w
//     if i > 1: for c = 2..k: cand = d + bestcost(c-1, i-1)
//                             unless bestcost(c, l) < cand: bestcost(c, l) = cand,
//                                                          firstindex(c, l) = i
//   bestcost(1, l) = d, firstindex(1, l) = 1
//
// with bestcost(1, 1) = 0, every other cell +infinity and firstindex(c, 1) = 1.
// Every scan here leaves every cell of both matrices exactly as that
// programme does (see scan() for which runs when). Their sums round as its
// sums do: chained down from l, or, when no sum rounds at all, from prefix
// sums.

#include "classing/classing.h"
#include "classing/minvarscan.h"

#include <sched.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>

namespace morvik {
namespace {

// The whole processors a cgroup quota of `quota` per `period` gives, or
// `cpus` where that is no cap (v2 writes "max", v1 -1).
int capped(int cpus, const std::string& quota, const std::string& period) {
    try {
        const long long q = std::stoll(quota);
        const long long p = std::stoll(period);
        if (q > 0 && p > 0)
            return static_cast<int>(std::min<long long>(cpus, std::max(1LL, q / p)));
    } catch (const std::exception&) { // "max", or unreadable
    }
    return cpus;
}

// The quota of this process's own cgroup, v2 or v1, where the file system
// shows one; a container sees its own cgroup at the root.
int cgroupcap(int cpus) {
    std::ifstream groups("/proc/self/cgroup");
    std::string line;
    while (std::getline(groups, line)) {
        const auto a = line.find(':');
        const auto b = line.find(':', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        const std::string controllers = line.substr(a + 1, b - a - 1);
        const std::string path = line.substr(b + 1);
        std::string quota;
        std::string period;
        if (controllers.empty()) {
            std::ifstream max("/sys/fs/cgroup" + path + "/cpu.max");
            max >> quota >> period;
        } else if ((',' + controllers + ',').find(",cpu,") != std::string::npos) {
            for (const char* dir : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
                std::ifstream q(dir + path + "/cpu.cfs_quota_us");
                std::ifstream p(dir + path + "/cpu.cfs_period_us");
                if (q >> quota && p >> period) break;
            }
        }
        cpus = capped(cpus, quota, period);
    }
    return cpus;
}

} // namespace

bool twothreads(int n) {
    if (const char* asked = std::getenv("MORVIK_MINVAR_THREADS")) return asked[0] == '2';
    if (n < 4096) return false;
    const int cpus = usablecpus();
    if (cpus < 2) return false;
    // The fourth field of /proc/loadavg counts the threads runnable now,
    // this one among them.
    std::ifstream load("/proc/loadavg");
    double average = 0;
    int runnable = 0;
    char slash = 0;
    if (load >> average >> average >> average >> runnable >> slash && slash == '/')
        return runnable < cpus;
    return true;
}

int usablecpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    int cpus = sched_getaffinity(0, sizeof set, &set) == 0
                   ? CPU_COUNT(&set)
                   : static_cast<int>(std::thread::hardware_concurrency());
    if (cpus >= 2) cpus = cgroupcap(cpus);
    return std::max(1, cpus);
}

// Row 0 and column 0 are never written and read 0; every cost of a class
// starts at +infinity but that of one class at position 1.
MinVarCells setupcells(AppState& s) {
    s.matrixcols = s.nobs + 1;
    const auto cells =
        static_cast<std::size_t>(s.nclasses + 1) * static_cast<std::size_t>(s.nobs + 1);
    s.bestcost.resize(cells);
    s.firstindex.resize(cells);
    const MinVarCells m{s.bestcost.data(), s.firstindex.data(), s.nobs, s.nclasses};
    startcells(m);
    return m;
}

void startcells(const MinVarCells& m) {
    const auto cells = static_cast<std::size_t>(m.k + 1) * static_cast<std::size_t>(m.n + 1);
    std::fill(m.costs, m.costs + cells, INF);
    std::fill(m.firsts, m.firsts + cells, std::int16_t{0});
    std::fill(m.costrow(0), m.costrow(0) + m.n + 1, 0.0);
    for (int c = 1; c <= m.k; ++c) {
        m.costrow(c)[0] = 0;
        m.firstrow(c)[1] = 1;
    }
    m.costrow(1)[1] = 0;
    std::fill(m.firstrow(1) + 1, m.firstrow(1) + m.n + 1, std::int16_t{1});
}

namespace {

// The plain programme itself, for values that no import lets through: not
// ascending, or so large that squares and sums may overflow. Costs may then
// be NaN, and a NaN candidate replaces whatever came before it, so only the
// plain order gives the plain cells.
std::int64_t plainloops(const MinVarCells& m, std::span<const double> x) {
    for (int l = 2; l <= m.n; ++l) {
        double s1 = 0;
        double s2 = 0;
        double d = 0;
        for (int i = l; i >= 1; --i) {
            s2 += x[static_cast<std::size_t>(i)] * x[static_cast<std::size_t>(i)];
            s1 += x[static_cast<std::size_t>(i)];
            d = s2 - s1 * s1 / (l - i + 1);
            for (int c = 2; i > 1 && c <= m.k; ++c) {
                const double cand = d + m.costrow(c - 1)[i - 1];
                if (!(m.costrow(c)[l] < cand)) {
                    m.costrow(c)[l] = cand;
                    m.firstrow(c)[l] = static_cast<std::int16_t>(i);
                }
            }
        }
        m.costrow(1)[l] = d;
    }
    return std::int64_t{m.k - 1} * m.n * (m.n - 1) / 2;
}

// Which scan fills the cells, and why, in order; each leaves every cell as
// the plain programme does, or gives up with the cells at their start
// values for the next.
std::int64_t scan(const MinVarCells& cells, std::span<const double> x, ChainWidth width,
                  bool exactsums) {
    std::int64_t tests = 0;
    // 1. No running sum rounds (whole numbers, mostly): every d comes from
    //    prefix sums, and each row is searched in O(n log n), unless
    //    near-ties are so many that the full scan is quicker.
    if (exactsums && sumsareexact(x)) {
        if (exactscan(cells, x, tests)) return tests;
        return tests + fullscan(cells, x, width);
    }
    // 2. Sums that round: the near-set scan chains the sums the cells
    //    need, where its error bounds leave near sets narrow enough to pay;
    // 3. where they do not (a large common offset, many equal values),
    //    the full scan takes every candidate the bounds cannot rule out;
    // 4. values outside what imports accept: the plain loops.
    switch (nearscan(cells, x, width, tests)) {
    case NearScan::done:
        return tests;
    case NearScan::unbounded:
    case NearScan::toowide:
        return tests + fullscan(cells, x, width);
    case NearScan::unsuited:
        break;
    }
    return tests + plainloops(cells, x);
}

} // namespace

std::int64_t chainedscan(const MinVarCells& cells, std::span<const double> x, ChainWidth width) {
    return scan(cells, x, width, false);
}

std::int64_t minvarlimits(AppState& s) {
    if (s.nclasses < 1 || s.nobs < s.nclasses) return 0;
    const MinVarCells cells = setupcells(s);
    const std::span<const double> x(s.obsvalue.data(), static_cast<std::size_t>(s.nobs) + 1);
    const std::int64_t tests = scan(cells, x, ChainWidth::best, true);
    minvarbacktrack(s);
    return tests;
}

void minvarbacktrack(AppState& s) {
    const int n = s.nobs;
    const int k = s.nclasses;
    const int cols = s.matrixcols;
    if (k < 1 || n < k || cols != n + 1) return;
    if (s.firstindex.size() < static_cast<std::size_t>(k + 1) * static_cast<std::size_t>(cols))
        return;
    // Classes are set from k down; the clamp only matters when squares
    // overflowed and every cost is NaN, and keeps each class on its own rows.
    int p = n + 1;
    for (int c = k; c >= 1; --c) {
        const int last = p - 1;
        p = std::clamp<int>(
            s.firstindex[static_cast<std::size_t>(c) * static_cast<std::size_t>(cols) +
                         static_cast<std::size_t>(last)],
            c, last);
        setfromrange(s, p, c, last);
    }
}

} // namespace morvik
