// MORVIK: the program starts its main window and runs until Quit.

#include "state/appstate.h"
#include "ui/desktop.h"
#include "ui/firstexpose.h"
#include "ui/navigator.h"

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
    morvik::ui::ExitWhenShown::install(app);

    // Large (about 60 KB); kept off the stack.
    auto state = std::make_unique<morvik::AppState>();
    morvik::ui::Navigator nav(*state, morvik::ui::programdatafolder());
    nav.showmain();
    return QApplication::exec();
}
