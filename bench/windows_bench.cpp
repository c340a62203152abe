// Timings of the windows on a full table, driven as the user drives them:
// the classing window's OK to a painted results window (15 classes, Minimum
// Variance), View, List Data to a painted listing, the graph's Begin to a
// painted plot, a repaint of the whole plot, and a page of scrolling in the
// long lists. Each step ends with the window painted, since filling a list
// can put its cost off to the first paint. Runs on the offscreen platform
// unless another is set.

#include "uitest.h"

#include "import/importer.h"
#include "ui/classingwindow.h"
#include "ui/drawingsurface.h"
#include "ui/graphwindow.h"
#include "ui/listingwindow.h"
#include "ui/resultswindow.h"

#include <QAbstractItemView>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace morvik::ui {
namespace {

// Where the graph window stands: a full-HD screen less its frame.
constexpr QSize GRAPHSIZE(1900, 1000);

// Rounded lognormal values, so that many are tied, under names of varied
// lengths.
std::vector<Record> places(int n) {
    std::mt19937_64 rng(2026);
    std::lognormal_distribution<double> draw(8, 1.5);
    std::vector<Record> rows;
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i)
        rows.push_back(
            {"County " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 9), 'x'),
             std::round(draw(rng))});
    return rows;
}

// n observations imported and the main window shown, settled.
struct Counties : Loaded {
    explicit Counties(int n) : Loaded(places(n), "Benchmark") { QCoreApplication::processEvents(); }
};

void fail(benchmark::State& st, const char* what) {
    st.SkipWithError(what);
}

// The window laid out and painted now, as it first shows on the screen.
void painted(QWidget& w) {
    QCoreApplication::processEvents();
    w.repaint();
}

// Class, with 15 classes by Minimum Variance picked; null, and the benchmark
// failed, when that cannot be done.
ClassingWindow* fifteenbyminvar(benchmark::State& st, Loaded& sh) {
    if (!sh.menu(MainWindow::CLASS)) {
        fail(st, "Class is off");
        return nullptr;
    }
    ClassingWindow& classing = opened<ClassingWindow>(sh);
    if (!pickclassing(classing, QStringLiteral(" 15"), QStringLiteral("Minimum Variance"))) {
        fail(st, "no 15 classes by Minimum Variance");
        return nullptr;
    }
    return &classing;
}

void BM_ResultsOK(benchmark::State& st) {
    Counties sh(static_cast<int>(st.range(0)));
    ClassingWindow* classing = fifteenbyminvar(st, sh);
    if (classing == nullptr) return;
    auto* ok = child<QPushButton>(*classing, ClassingWindow::OK);
    for (auto _ : st) {
        // A classing while the results window is open replaces its lists.
        ok->click();
        painted(opened<ResultsWindow>(sh));
    }
}

void BM_ListingOpen(benchmark::State& st) {
    Counties sh(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        if (!sh.menu(MainWindow::LISTER)) return fail(st, "List Data is off");
        painted(opened<ListingWindow>(sh));
    }
}

// A graph window opened afresh, at the size it has on a full-HD screen.
GraphWindow& freshgraph(Loaded& sh) {
    if (GraphWindow* old = existing<GraphWindow>(sh)) {
        old->close();
        flushdeletes();
    }
    if (!sh.menu(MainWindow::GRAPH)) qFatal("Graph Data is off");
    GraphWindow& win = opened<GraphWindow>(sh);
    win.showNormal();
    win.resize(GRAPHSIZE);
    painted(win);
    return win;
}

void BM_GraphBegin(benchmark::State& st) {
    Counties sh(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        st.PauseTiming();
        GraphWindow& win = freshgraph(sh);
        auto* begin = child<QPushButton>(win, GraphWindow::BEGIN);
        st.ResumeTiming();
        begin->click();
        painted(win);
    }
}

// The whole plot painted again, as after the window changes size.
void BM_GraphRepaint(benchmark::State& st) {
    Counties sh(static_cast<int>(st.range(0)));
    GraphWindow& win = freshgraph(sh);
    child<QPushButton>(win, GraphWindow::BEGIN)->click();
    auto& surface = *child<DrawingSurface>(win, GraphWindow::SURFACE);
    const QSize sizes[2] = {surface.size(), surface.size() - QSize(1, 1)};
    int turn = 0;
    for (auto _ : st) {
        surface.resize(sizes[turn ^= 1]);
        surface.repaint();
    }
}

// One page down the list, painted, and back to the top at the end.
void scrollpages(benchmark::State& st, QAbstractItemView& list) {
    QScrollBar& bar = *list.verticalScrollBar();
    for (auto _ : st) {
        if (bar.value() == bar.maximum())
            bar.setValue(0);
        else
            bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
        list.viewport()->repaint();
    }
}

void BM_ScrollResults(benchmark::State& st) {
    Counties sh(static_cast<int>(st.range(0)));
    ClassingWindow* classing = fifteenbyminvar(st, sh);
    if (classing == nullptr) return;
    if (!click(*classing, ClassingWindow::OK)) return fail(st, "OK is off");
    ResultsWindow& results = opened<ResultsWindow>(sh);
    painted(results);
    scrollpages(st, *child<QAbstractItemView>(results, ResultsWindow::OBSERVATIONS));
}

void BM_ScrollListing(benchmark::State& st) {
    Counties sh(static_cast<int>(st.range(0)));
    if (!sh.menu(MainWindow::LISTER)) return fail(st, "List Data is off");
    ListingWindow& listing = opened<ListingWindow>(sh);
    painted(listing);
    scrollpages(st, *child<QAbstractItemView>(listing, ListingWindow::LIST));
}

// The largest table, and the old largest for comparison.
void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000);
    if (MAXOBS > 1000) b->Arg(MAXOBS);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ResultsOK)->Apply(sizes);
BENCHMARK(BM_ListingOpen)->Apply(sizes);
BENCHMARK(BM_GraphBegin)->Apply(sizes);
BENCHMARK(BM_GraphRepaint)->Apply(sizes);
BENCHMARK(BM_ScrollResults)->Apply(sizes);
BENCHMARK(BM_ScrollListing)->Apply(sizes);

} // namespace
} // namespace morvik::ui

namespace {
// The offscreen platform says at every window shown that it cannot raise it;
// the timings' table should not drown in that.
QtMessageHandler standard = nullptr;
void quietplatform(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!text.startsWith(QLatin1String("This plugin does not support")))
        standard(type, context, text);
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    standard = qInstallMessageHandler(quietplatform);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
