// Timings of the map's steps on the shipped county boundaries (3,142
// features): loading and projecting a layer, joining it to observations and
// colouring it after a reclassing.

#include "boundaries/boundaries.h"
#include "countydata.h"
#include "import/table.h"
#include "map/colours.h"
#include "map/join.h"
#include "map/legend.h"

#include <benchmark/benchmark.h>
#include <cpl_string.h>
#include <gdal_priv.h>
#include <gdal_utils.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace morvik {
namespace {

// Copies the shipped counties into other forms with ogr2ogr's options.
std::string translated(const std::string& name, const std::vector<std::string>& options) {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("morvik_map_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string out = (folder / name).string();
    GDALAllRegister();
    CPLStringList args;
    for (const std::string& o : options)
        args.AddString(o.c_str());
    GDALVectorTranslateOptions* opts = GDALVectorTranslateOptionsNew(args.List(), nullptr);
    GDALDatasetH source = GDALOpenEx(COUNTIES.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    GDALDatasetH target = GDALVectorTranslate(out.c_str(), nullptr, 1, &source, opts, nullptr);
    const bool made = target != nullptr;
    GDALClose(target);
    GDALClose(source);
    GDALVectorTranslateOptionsFree(opts);
    if (!made) throw std::runtime_error("could not write " + out);
    return out;
}

// The same counties in longitude and latitude over the same part of the
// globe, so that loading them projects every point.
const std::string& lonlatcounties() {
    static const std::string path =
        translated("counties-lonlat.geojson",
                   {"-f", "GeoJSON", "-s_srs", "OGC:CRS84", "-a_srs", "OGC:CRS84", "-ct",
                    "+proj=pipeline +step +proj=affine +xoff=-125 +s11=0.06 +yoff=50 +s22=0.042",
                    "-lco", "COORDINATE_PRECISION=6"});
    return path;
}

const std::string& geopackagecounties() {
    static const std::string path = translated("counties.gpkg", {"-f", "GPKG"});
    return path;
}

void load(benchmark::State& state, const std::string& path) {
    loadlayer(path, 0); // GDAL's drivers register once, at the first load
    for (auto _ : state) {
        const LoadResult r = loadlayer(path, 0);
        if (!r.error.empty()) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.layer.features.data());
    }
    state.counters["features"] = static_cast<double>(loadlayer(path, 0).layer.features.size());
}

void BM_LoadCountiesGeoJson(benchmark::State& state) {
    load(state, COUNTIES);
}
BENCHMARK(BM_LoadCountiesGeoJson)->Unit(benchmark::kMillisecond);

void BM_LoadAndProjectLonLatCounties(benchmark::State& state) {
    load(state, lonlatcounties());
}
BENCHMARK(BM_LoadAndProjectLonLatCounties)->Unit(benchmark::kMillisecond);

void BM_LoadCountiesGeoPackage(benchmark::State& state) {
    load(state, geopackagecounties());
}
BENCHMARK(BM_LoadCountiesGeoPackage)->Unit(benchmark::kMillisecond);

// The counties as a GeoPackage whose attributes hold a number to class:
// the FIPS code as a real, beside the text fields.
const std::string& geopackagecountieswithvalue() {
    static const std::string path = translated(
        "counties-value.gpkg", {"-f", "GPKG", "-nln", "counties", "-sql",
                                "SELECT id, name, CAST(id AS float) AS fips FROM counties"});
    return path;
}

// What importing a layer's own attributes costs: the fields read through
// GDAL and one of them imported as the observations.
void BM_ImportCountiesGeoPackageAttributes(benchmark::State& state) {
    const std::string& path = geopackagecountieswithvalue();
    const Variable variable{"id", "fips", "", 1};
    AppState s;
    for (auto _ : state) {
        const TableRead read = readattributes(path, 0);
        if (!read.error.empty()) state.SkipWithError(read.error.c_str());
        const TableImport done = importtable(s, read.table, variable, "fips");
        if (!done.done) state.SkipWithError(done.message.c_str());
    }
    state.counters["observations"] = s.nobs;
}
BENCHMARK(BM_ImportCountiesGeoPackageAttributes)->Unit(benchmark::kMillisecond);

void BM_JoinCounties(benchmark::State& state) {
    const AppState s = countydata(5);
    for (auto _ : state)
        benchmark::DoNotOptimize(joinobservations(s, fipscodes(), false).matched);
    state.counters["observations"] = s.nobs;
}
BENCHMARK(BM_JoinCounties)->Unit(benchmark::kMillisecond);

// What a reclassing redoes: each feature's class and colour, and the legend
// with rounded limits.
void BM_RecolourCounties(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    const AppState s = countydata(k);
    const JoinResult join = joinobservations(s, fipscodes(), false);
    const ColourScheme& scheme = *findscheme(DEFAULT_SCHEME);
    for (auto _ : state) {
        const std::vector<int> classes = featureclasses(join, s.obsclass);
        const Palette palette = schemecolours(scheme, k, false);
        std::vector<Rgb> fills;
        fills.reserve(classes.size());
        for (int c : classes)
            fills.push_back(c == 0 ? NODATA_FILL
                                   : palette.colours[static_cast<std::size_t>(c - 1)]);
        const Legend legend = makelegend(s, classes, palette, true);
        benchmark::DoNotOptimize(fills.data());
        benchmark::DoNotOptimize(legend.rows.data());
    }
}
BENCHMARK(BM_RecolourCounties)->Arg(5)->Arg(15)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                    ("morvik_map_bench_" + std::to_string(getpid())),
                                ignored);
    return 0;
}
