#pragma once
// What the map benchmarks draw and class: the shipped county boundaries, and
// as many counties as the observation table holds, named by their join
// codes, with lognormal values, classed by minimum variance into k classes.

#include "boundaries/boundaries.h"
#include "classing/classing.h"
#include "import/importer.h"
#include "state/appstate.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace morvik {

inline const std::string COUNTIES = std::string(MORVIK_SAMPLES) + "/us-counties.geojson";

inline const BoundaryLayer& counties() {
    static const BoundaryLayer layer = loadlayer(COUNTIES, 0).layer;
    return layer;
}

inline const std::vector<std::string>& fipscodes() {
    return counties().fields.front().texts; // id
}

inline AppState countydata(int k) {
    const std::vector<std::string>& codes = fipscodes();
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
