#pragma once
// What the map benchmarks class: as many counties as the observation table
// holds, named by their join codes, with lognormal values, classed by
// minimum variance into k classes.

#include "classing/classing.h"
#include "import/importer.h"
#include "state/appstate.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace morvik {

inline AppState countydata(const std::vector<std::string>& codes, int k) {
    std::mt19937_64 rng(2026);
    std::lognormal_distribution<double> draw(10, 1.5);
    std::vector<Record> records;
    const std::size_t n = std::min<std::size_t>(MAXOBS, codes.size());
    for (std::size_t i = 0; i < n; ++i)
        records.push_back({codes[i], std::round(draw(rng))});
    AppState s;
    loadrecords(s, records, "Counties");
    newclasstable(s, k);
    s.method = static_cast<std::int16_t>(Method::MinimumVariance);
    s.methodname = "Minimum Variance";
    computelimits(s);
    assignclasses(s);
    return s;
}

} // namespace morvik
