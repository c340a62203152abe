// Arbitrary bytes imported over an earlier data set, then every method with
// every number of classes that applies, and the results file made in memory.
// A refusal must leave the earlier data untouched; an accepted file must keep
// 1 <= nobs <= 32,767 with finite values, and every classing must stay in range
// with finite limits.
#include "classing/classing.h"
#include "import/importer.h"
#include "output/results.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace morvik;

void check(bool ok) {
    if (!ok) std::abort();
}

bool samedata(const AppState& a, const AppState& b) {
    return a.nobs == b.nobs && a.title == b.title && a.obsname == b.obsname &&
           a.obsvalue == b.obsvalue && a.meanval == b.meanval && a.stdev == b.stdev &&
           a.minval == b.minval && a.maxval == b.maxval && a.gap == b.gap;
}

std::size_t countlines(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
         at = text.find("\r\n", at + 2))
        ++n;
    return n;
}

void classeverything(AppState& s) {
    for (int method = 1; method <= 4; ++method) {
        for (int k = 1; k <= MAXCLASSES; ++k) {
            newclasstable(s, k);
            s.method = static_cast<std::int16_t>(method);
            const Method m = methodof(s);
            const bool bypositions = m == Method::Quantiles || m == Method::MinimumVariance;
            const ClassingResult r = computelimits(s);
            check(r.done == !(bypositions && s.nobs < k));
            if (!r.done) continue;
            assignclasses(s);
            for (int c = 1; c <= k; ++c)
                check(std::isfinite(s.classlow[c]) && std::isfinite(s.classhigh[c]));
            for (int i = 1; i <= s.nobs; ++i) {
                check(s.obsclass[i] >= 0 && s.obsclass[i] <= k);
                // Position ranges cover every observation.
                if (m == Method::Quantiles || m == Method::MinimumVariance)
                    check(s.obsclass[i] >= 1);
            }
            const std::string file = resultsfile(s);
            check(countlines(file) == static_cast<std::size_t>(7 + k + s.nobs));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static AppState s;
    static const bool seeded = [] {
        return importtext(s, "Arkansas, 458\r\nMaine, 6732\r\nWisconsin, 23\r\n", "Earlier")
                   .status == ImportStatus::Success;
    }();
    check(seeded);
    const AppState before = s;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ImportResult r = importtext(s, bytes, "Fuzzed");
    if (r.status != ImportStatus::Success) {
        check(samedata(s, before));
        return 0;
    }
    check(s.nobs >= 1 && s.nobs <= MAXOBS);
    for (int i = 1; i <= s.nobs; ++i)
        check(std::isfinite(s.obsvalue[i]));
    check(std::isfinite(s.sumsq) && std::isfinite(s.meanval) && std::isfinite(s.stdev));
    classeverything(s);
    // Restore the earlier data for the next input.
    s = before;
    return 0;
}
