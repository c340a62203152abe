// Walks the real windows once through the road of a large data file and says
// how long each step took and how much memory the program held at its peak:
// Import, View, List Data, 15 classes by Minimum Variance with OK to the
// painted results, and the results' Graph with Begin, every window left
// filled. For the figures of a full table against a small one (run it under
// /usr/bin/time -v too); the timings to hold to are the benchmarks'.
// Usage: morvik_windowroad DATAFILE

#include "road.h"

#include "ui/classingwindow.h"
#include "ui/graphwindow.h"
#include "ui/importwindow.h"
#include "ui/listingwindow.h"
#include "ui/mainwindow.h"
#include "ui/resultswindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

#include <sys/resource.h>

#include <cstdio>

namespace {

using namespace morvik::ui;

// Lays out and paints every shown window now, as the screen would show them.
void paintall() {
    QCoreApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->repaint();
}

// Runs step, then paints, and prints how long both took.
template <class Step> void timed(const char* what, Step step) {
    QElapsedTimer clock;
    clock.start();
    step();
    paintall();
    std::printf("%-40s %8.1f ms\n", what, static_cast<double>(clock.nsecsElapsed()) / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATAFILE\n", argv[0]);
        return 2;
    }
    Road road;
    road.nav.showmain();
    paintall();

    find<QAction>(MainWindow::NAME, MainWindow::IMPORT).trigger();
    find<QLabel>(ImportWindow::NAME, ImportWindow::PATH).setText(QString::fromLocal8Bit(argv[1]));
    timed("Import", [] { find<QPushButton>(ImportWindow::NAME, ImportWindow::START).click(); });
    std::printf("%d observations\n", road.state->nobs);
    timed("List Data", [] { find<QAction>(MainWindow::NAME, MainWindow::LISTER).trigger(); });

    find<QAction>(MainWindow::NAME, MainWindow::CLASS).trigger();
    pick(ClassingWindow::NAME, ClassingWindow::NUMBERS, QStringLiteral(" 15"));
    pick(ClassingWindow::NAME, ClassingWindow::METHODS, QStringLiteral("Minimum Variance"));
    timed("OK to the results (Minimum Variance, 15)",
          [] { find<QPushButton>(ClassingWindow::NAME, ClassingWindow::OK).click(); });
    timed("Graph", [] { find<QPushButton>(ResultsWindow::NAME, ResultsWindow::GRAPH).click(); });
    timed("Begin", [] { find<QPushButton>(GraphWindow::NAME, GraphWindow::BEGIN).click(); });

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory (max RSS) %ld KB\n", usage.ru_maxrss);
    return 0;
}
