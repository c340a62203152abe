// Drives the real windows through one classing of a sample file and saves a
// screenshot of the whole screen after each step, for the README. Run it on a
// display with a window manager (scripts/screenshots does that under Xvfb).
// Usage: morvik_screenshots DATAFILE BOUNDARYFILE OUTFOLDER

#include "state/appstate.h"
#include "ui/classingwindow.h"
#include "ui/desktop.h"
#include "ui/graphwindow.h"
#include "ui/importwindow.h"
#include "ui/mainwindow.h"
#include "ui/mapwindow.h"
#include "ui/navigator.h"
#include "ui/resultswindow.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

using namespace morvik::ui;

// Lets the window manager and the toolkit finish placing and painting.
void settle(int ms = 700) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <class T> T& find(const char* window, const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != QLatin1String(window) || !w->isVisible()) continue;
        if (auto* found = w->findChild<T*>(QLatin1String(name))) return *found;
    }
    std::fprintf(stderr, "no %s in a shown %s\n", name, window);
    std::exit(1);
}

void shoot(const QString& file) {
    settle();
    if (!QGuiApplication::primaryScreen()->grabWindow(0).save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        std::exit(1);
    }
}

void pick(const char* window, const char* list, const QString& text) {
    auto& l = find<QListWidget>(window, list);
    const auto items = l.findItems(text, Qt::MatchExactly);
    if (items.isEmpty()) std::exit(1);
    l.setCurrentItem(items.front());
    settle(200);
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
    QApplication::setQuitOnLastWindowClosed(false);

    auto state = std::make_unique<morvik::AppState>();
    Navigator nav(*state, programdatafolder());
    // The boxes along the road ("Data successfully imported." and the
    // format warning) would cover the windows; they are answered unseen.
    nav.desktop().setanswerer([](const ShownBox&) {});
    // The file dialog's answer: the boundary file.
    nav.desktop().setfileanswerer([&](const FileQuestion&) { return boundaries; });
    nav.showmain();
    shoot(out + QStringLiteral("/main.png"));

    find<QAction>(MainWindow::NAME, MainWindow::IMPORT).trigger();
    settle();
    find<QLabel>(ImportWindow::NAME, ImportWindow::PATH).setText(data);
    find<QLineEdit>(ImportWindow::NAME, ImportWindow::TITLE)
        .setText(QStringLiteral("US states, population 2020"));
    find<QPushButton>(ImportWindow::NAME, ImportWindow::START).click();

    find<QAction>(MainWindow::NAME, MainWindow::CLASS).trigger();
    settle();
    pick(ClassingWindow::NAME, ClassingWindow::NUMBERS, QStringLiteral(" 5"));
    pick(ClassingWindow::NAME, ClassingWindow::METHODS, QStringLiteral("Minimum Variance"));
    find<QPushButton>(ClassingWindow::NAME, ClassingWindow::OK).click();
    shoot(out + QStringLiteral("/results.png"));

    find<QPushButton>(ResultsWindow::NAME, ResultsWindow::GRAPH).click();
    settle();
    find<QPushButton>(GraphWindow::NAME, GraphWindow::BEGIN).click();
    shoot(out + QStringLiteral("/graph.png"));

    find<QPushButton>(GraphWindow::NAME, GraphWindow::OK).click();
    settle();
    find<QPushButton>(ResultsWindow::NAME, ResultsWindow::MAP).click();
    settle();
    find<QPushButton>(MapWindow::NAME, MapWindow::OPEN).click();
    shoot(out + QStringLiteral("/map.png"));
    return 0;
}
