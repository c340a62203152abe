// Drives the real windows through one classing of a sample file and saves a
// screenshot of the whole screen after each step, for the README. Run it on a
// display with a window manager (scripts/screenshots does that under Xvfb).
// Usage: morvik_screenshots DATAFILE OUTFOLDER

#include "state/appstate.h"
#include "ui/platform.h"
#include "ui/windows.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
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
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATAFILE OUTFOLDER\n", argv[0]);
        return 2;
    }
    const QString data = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    QApplication::setQuitOnLastWindowClosed(false);

    auto state = std::make_unique<morvik::AppState>();
    windows nav(*state, programdatafolder());
    // The boxes along the road ("Data successfully imported." and the
    // format warning) would cover the windows; they are answered unseen.
    nav.services().setanswerer([](const shownbox&) {});
    nav.start();
    shoot(out + QStringLiteral("/main.png"));

    find<QAction>("intro", "import").trigger();
    settle();
    find<QLabel>("importer", "Label1").setText(data);
    find<QLineEdit>("importer", "Text1").setText(QStringLiteral("US states, population 2020"));
    find<QPushButton>("importer", "start").click();

    find<QAction>("intro", "class").trigger();
    settle();
    pick("classer", "List1", QStringLiteral(" 5"));
    pick("classer", "List2", QStringLiteral("Minimum Variance"));
    find<QPushButton>("classer", "ok").click();
    shoot(out + QStringLiteral("/results.png"));

    find<QPushButton>("reporter", "graph").click();
    settle();
    find<QPushButton>("grapher", "begin").click();
    shoot(out + QStringLiteral("/graph.png"));
    return 0;
}
