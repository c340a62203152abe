// Timings of the map window's drawing on the shipped county boundaries
// (3,142 features): opening a map (load, paths, join, colours, the first
// painting) and recolouring it after a reclassing, with and without the
// painting that follows.

#include "boundaries/boundaries.h"
#include "countydata.h"
#include "map/colours.h"
#include "map/join.h"
#include "map/legend.h"
#include "mapdraw/mapscene.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <string>
#include <vector>

namespace morvik::mapdraw {
namespace {

// The map window's drawing at a common size.
const QRectF VIEW(0, 0, 860, 680);
constexpr double PXPERPT = 96.0 / 72.0;

// The window's colouring, with the legend's limits rounded.
void colour(MapScene& scene, const AppState& s, const JoinResult& join) {
    colourscene(scene, s, join, {std::string(DEFAULT_SCHEME), false, {}, true});
}

void paint(const MapScene& scene, QImage& onto) {
    QPainter p(&onto);
    paintpage(p, scene, VIEW, PXPERPT);
}

QImage canvas() {
    return QImage(VIEW.size().toSize(), QImage::Format_ARGB32_Premultiplied);
}

// From the file to the first painting, as Open boundaries does it.
void BM_OpenCountiesMap(benchmark::State& state) {
    const AppState s = countydata(5);
    QImage image = canvas();
    for (auto _ : state) {
        const LoadResult loaded = loadlayer(COUNTIES, 0);
        MapScene scene(loaded.layer);
        setkeys(scene, loaded.layer.fields.front().texts);
        colour(scene, s, joinobservations(s, loaded.layer.fields.front().texts, false));
        paint(scene, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_OpenCountiesMap)->Unit(benchmark::kMillisecond);

// A reclassing: the classes, colours and legend, without the painting.
void BM_RecolourCountiesMap(benchmark::State& state) {
    const AppState s = countydata(static_cast<int>(state.range(0)));
    MapScene scene(counties());
    const JoinResult join = joinobservations(s, fipscodes(), false);
    for (auto _ : state) {
        colour(scene, s, join);
        benchmark::DoNotOptimize(scene.fill(0));
    }
}
BENCHMARK(BM_RecolourCountiesMap)->Arg(5)->Arg(15)->Unit(benchmark::kMillisecond);

// The painting that follows a recolouring or a resize. No data (the counties
// without an observation) is hatched; Arg(1) draws every county classed.
void BM_PaintCountiesMap(benchmark::State& state) {
    const AppState s = countydata(5);
    MapScene scene(counties());
    colour(scene, s, joinobservations(s, fipscodes(), false));
    if (state.range(0) == 1) {
        std::vector<int> all(scene.size(), 1);
        const Palette palette = schemecolours(*findscheme(DEFAULT_SCHEME), 5, false);
        scene.setclasses(all, palette.colours);
    }
    QImage image = canvas();
    for (auto _ : state) {
        paint(scene, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintCountiesMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik::mapdraw

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
