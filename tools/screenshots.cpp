// Drives the real windows through one classing of a sample file and saves a
// screenshot of the whole screen after each step, for the README. Run it on a
// display with a window manager (scripts/screenshots does that under Xvfb).
// Usage: morvik_screenshots DATAFILE BOUNDARYFILE OUTFOLDER

#include "road.h"

#include "ui/classingwindow.h"
#include "ui/comparisonwindow.h"
#include "ui/graphwindow.h"
#include "ui/importwindow.h"
#include "ui/mainwindow.h"
#include "ui/mapwindow.h"
#include "ui/resultswindow.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace morvik::ui;

// Lets the window manager and the toolkit finish placing and painting.
void settle(int ms = 700) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void shoot(const QString& file) {
    settle();
    if (!QGuiApplication::primaryScreen()->grabWindow(0).save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        std::exit(1);
    }
}

// Picks an entry as the user would, and lets the window answer.
void choose(const char* window, const char* list, const QString& text) {
    pick(window, list, text);
    settle(200);
}

// The shown window of that name.
template <class W> W& shownwindow(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            if (auto* found = qobject_cast<W*>(w)) return *found;
    std::fprintf(stderr, "no shown %s\n", name);
    std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DATAFILE BOUNDARYFILE OUTFOLDER\n", argv[0]);
        return 2;
    }
    const QString data = QString::fromLocal8Bit(argv[1]);
    const QString boundaries = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    const QString out = QString::fromLocal8Bit(argv[3]);

    Road road;
    // The file dialog's answer: the boundary file.
    road.nav.desktop().setfileanswerer([&](const FileQuestion&) { return boundaries; });
    road.nav.showmain();
    shoot(out + QStringLiteral("/main.png"));

    find<QAction>(MainWindow::NAME, MainWindow::IMPORT).trigger();
    settle();
    find<QLabel>(ImportWindow::NAME, ImportWindow::PATH).setText(data);
    find<QLineEdit>(ImportWindow::NAME, ImportWindow::TITLE)
        .setText(QStringLiteral("US states, population 2020"));
    find<QPushButton>(ImportWindow::NAME, ImportWindow::START).click();

    find<QAction>(MainWindow::NAME, MainWindow::CLASS).trigger();
    settle();
    choose(ClassingWindow::NAME, ClassingWindow::NUMBERS, QStringLiteral(" 5"));
    choose(ClassingWindow::NAME, ClassingWindow::METHODS, QStringLiteral("Minimum Variance"));
    find<QPushButton>(ClassingWindow::NAME, ClassingWindow::OK).click();
    shoot(out + QStringLiteral("/results.png"));

    find<QPushButton>(ResultsWindow::NAME, ResultsWindow::GRAPH).click();
    settle();
    find<QPushButton>(GraphWindow::NAME, GraphWindow::BEGIN).click();
    shoot(out + QStringLiteral("/graph.png"));

    find<QPushButton>(GraphWindow::NAME, GraphWindow::OK).click();
    settle();
    find<QPushButton>(ResultsWindow::NAME, ResultsWindow::COMPARE).click();
    shoot(out + QStringLiteral("/compare.png"));
    find<QPushButton>(ComparisonWindow::NAME, ComparisonWindow::OK).click();
    settle();
    find<QPushButton>(ResultsWindow::NAME, ResultsWindow::MAP).click();
    settle();
    find<QPushButton>(MapWindow::NAME, MapWindow::OPEN).click();
    // The file is read on a thread of its own.
    while (shownwindow<MapWindow>(MapWindow::NAME).loading())
        settle(100);
    shoot(out + QStringLiteral("/map.png"));
    return 0;
}
