// MORVIK: the program starts its main window and runs until Quit.

#include "state/appstate.h"
#include "ui/platform.h"
#include "ui/windows.h"

#include <QApplication>
#include <QIcon>

#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MORVIK"));
    QApplication::setDesktopFileName(QStringLiteral("morvik"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/morvik.png")));
    // Only Quit and the main window's frame end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // Large (about 60 KB); kept off the stack.
    auto state = std::make_unique<morvik::AppState>();
    morvik::ui::windows nav(*state, morvik::ui::programdatafolder());
    nav.start();
    return QApplication::exec();
}
