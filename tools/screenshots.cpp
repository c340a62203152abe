// Drives the real windows through one classing of a sample file and saves a
// screenshot of the whole screen after each step, for the README; then
// through a table's import, its classing mapped on the counties and saved as
// a tidy table and a GeoPackage. Run it on a display with a window manager
// (scripts/screenshots does that under Xvfb).
// Usage: morvik_screenshots DATAFILE BOUNDARYFILE OUTFOLDER TABLE COUNTIES

#include "road.h"

#include "ui/classingwindow.h"
#include "ui/comparisonwindow.h"
#include "ui/graphwindow.h"
#include "ui/importwindow.h"
#include "ui/mainwindow.h"
#include "ui/mapwindow.h"
#include "ui/resultswindow.h"
#include "ui/tablewindow.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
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
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s DATAFILE BOUNDARYFILE OUTFOLDER TABLE COUNTIES\n", argv[0]);
        return 2;
    }
    const QString data = QString::fromLocal8Bit(argv[1]);
    QString boundaries = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    const QString out = QString::fromLocal8Bit(argv[3]);
    const QString table = QFileInfo(QString::fromLocal8Bit(argv[4])).absoluteFilePath();
    const QString counties = QFileInfo(QString::fromLocal8Bit(argv[5])).absoluteFilePath();
    const QTemporaryDir saved;

    Road road;
    // The file dialogs' answers: the table, the boundary file, and files
    // saved along the road, which are not kept.
    road.nav.desktop().setfileanswerer([&](const FileQuestion& q) {
        if (q.caption == QLatin1String("Open Table")) return table;
        if (q.save) return saved.filePath(q.caption);
        return boundaries;
    });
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

    // The second road: the county unemployment table, by File, Import Table.
    find<QPushButton>(MapWindow::NAME, MapWindow::OK).click();
    find<QPushButton>(ResultsWindow::NAME, ResultsWindow::OK).click();
    settle();
    find<QAction>(MainWindow::NAME, MainWindow::TABLE).trigger();
    settle();
    find<QPushButton>(TableWindow::NAME, TableWindow::OPEN).click();
    settle(200);
    find<QPushButton>(TableWindow::NAME, TableWindow::START).click();
    settle(200);
    find<QPushButton>(TableWindow::NAME, TableWindow::CANCEL).click();
    find<QAction>(MainWindow::NAME, MainWindow::CLASS).trigger();
    settle();
    choose(ClassingWindow::NAME, ClassingWindow::NUMBERS, QStringLiteral(" 7"));
    choose(ClassingWindow::NAME, ClassingWindow::METHODS, QStringLiteral("Quantiles"));
    find<QPushButton>(ClassingWindow::NAME, ClassingWindow::OK).click();
    settle();
    find<QPushButton>(ResultsWindow::NAME, ResultsWindow::SAVETABLE).click();
    find<QPushButton>(ResultsWindow::NAME, ResultsWindow::MAP).click();
    settle();
    boundaries = counties;
    find<QPushButton>(MapWindow::NAME, MapWindow::OPEN).click();
    while (shownwindow<MapWindow>(MapWindow::NAME).loading())
        settle(100);
    shoot(out + QStringLiteral("/counties.png"));
    find<QPushButton>(MapWindow::NAME, MapWindow::SAVELAYER).click();
    if (!QFileInfo::exists(saved.filePath(QStringLiteral("Save Table.csv"))) ||
        !QFileInfo::exists(saved.filePath(QStringLiteral("Save Layer.gpkg")))) {
        std::fprintf(stderr, "the table or the layer was not saved\n");
        return 1;
    }
    return 0;
}
