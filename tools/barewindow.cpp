// The yardstick of start-up: a Qt program that shows one plain window and
// nothing else. tools/startup.cpp sets it against the program.

#include "ui/firstexpose.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    morvik::ui::ExitWhenShown::install(app);
    QWidget window;
    window.resize(640, 480);
    window.show();
    return QApplication::exec();
}
