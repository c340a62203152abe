/*
 * Builds the main window: title, introductory text, picture, credit lines and a menu bar with
 * File, View and a bare Class action. The constructor runs build, buildmenus, place, wire and load
 * in that order, since each step uses the widgets or actions made by the ones before it. Menu
 * choices become signals, leaving the opening of other windows to whoever connects to them. About
 * and Bibliography read a help file through Desktop and send its text in textrequested. View and
 * Class start disabled in load() and come on only through enabledata().
 */
#include "ui/mainwindow.h"

#include "ui/desktop.h"
#include "ui/widgets.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>

namespace morvik::ui {

namespace {
constexpr std::size_t INTROCHARS = 312;
constexpr std::size_t ABOUTCHARS = 981;
constexpr std::size_t BIBLIOCHARS = 863;
} // namespace

// Shown by importdata() just before importrequested is emitted.
QString importwarning() {
    return QStringLiteral(
        "You may only import comma-separated ASCII data files that begin with\r"
        "object names followed by numerical data values in the following format:\r\n\r\n"
        "Arkansas, 458\r\n"
        "Maine, 6732\r\n"
        "Wisconsin, 23\r\n"
        ". . .\r\n\r\n"
        "Only 1 name and data value per line.");
}

MainWindow::MainWindow(Desktop& desktop) : desktop_(desktop) {
    build();
    buildmenus();
    place();
    wire();
    load();
}

void MainWindow::build() {
    named(this, NAME);
    setWindowTitle(QStringLiteral("MORVIK1"));
    // A QMainWindow lays out only its central widget, so the labels are made children of this
    // page, which place() later gives a grid.
    setCentralWidget(new QWidget(this));
    QWidget* page = centralWidget();
    title_ = makelabel(page, TITLE, QStringLiteral("MORVIK for WINDOWS"));
    title_->setFont(serifbold(24));
    text_ = makelabel(page, TEXT);
    text_->setFont(serifbold(13.5));
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    credit_ = makelabel(
        page, CREDIT,
        QStringLiteral("Classes one numeric attribute of up to 32,767 named observations into 1 "
                       "to 15 classes, the step before a choropleth map."));
    credit_->setWordWrap(true);
    toolkit_ = makelabel(
        page, TOOLKIT, QStringLiteral("Written in C++ with the Qt toolkit for the Linux desktop."));
    picture_ = makelabel(page, PICTURE);
    picture_->setAlignment(Qt::AlignCenter);
}

void MainWindow::buildmenus() {
    QMenu* file = named(menuBar()->addMenu(QStringLiteral("File")), FILEMENU);
    import_ = makeaction(file, IMPORT, QStringLiteral("Import Data"));
    table_ = makeaction(file, TABLE, QStringLiteral("Import Table..."));
    about_ = makeaction(file, ABOUT, QStringLiteral("About MORVIK"));
    biblio_ = makeaction(file, BIBLIO, QStringLiteral("Bibliography"));
    exit_ = makeaction(file, EXIT, QStringLiteral("Quit"));
    file->addActions({import_, table_, about_, biblio_, exit_});

    view_ = named(menuBar()->addMenu(QStringLiteral("View")), VIEWMENU);
    // The menu's own action is named too; load() and enabledata() disable and enable that action,
    // which greys the View entry on the menu bar.
    named(view_->menuAction(), VIEWMENU);
    lister_ = makeaction(view_, LISTER, QStringLiteral("List Data"));
    graph_ = makeaction(view_, GRAPH, QStringLiteral("Graph Data"));
    view_->addActions({lister_, graph_});

    // Class is a plain action on the menu bar rather than a menu, so one click emits
    // classingrequested.
    class_ = makeaction(menuBar(), CLASS, QStringLiteral("Class"));
    menuBar()->addAction(class_);
}

void MainWindow::place() {
    auto* grid = new QGridLayout(centralWidget());
    grid->setContentsMargins(24, 16, 24, 16);
    grid->setVerticalSpacing(16);
    // The title spans both columns; row 3 alone stretches, pushing the toolkit line to the bottom,
    // and the two columns share extra width 3 to 2.
    grid->addWidget(title_, 0, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(text_, 1, 0, Qt::AlignTop);
    grid->addWidget(credit_, 2, 0, Qt::AlignTop);
    grid->addWidget(picture_, 3, 1, Qt::AlignCenter);
    grid->addWidget(toolkit_, 4, 0, Qt::AlignLeft | Qt::AlignBottom);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setRowStretch(3, 1);
}

void MainWindow::wire() {
    connect(import_, &QAction::triggered, this, &MainWindow::importdata);
    connect(table_, &QAction::triggered, this, &MainWindow::tablerequested);
    // Each lambda fixes the help file, its character count and the font size in points for the
    // text window: About at 12, Bibliography at 9.75.
    connect(about_, &QAction::triggered, this,
            [this] { showhelp(QStringLiteral("cap2.txt"), ABOUTCHARS, 12); });
    connect(biblio_, &QAction::triggered, this,
            [this] { showhelp(QStringLiteral("cap3.txt"), BIBLIOCHARS, 9.75); });
    connect(exit_, &QAction::triggered, this, &MainWindow::quitrequested);
    connect(lister_, &QAction::triggered, this, &MainWindow::listingrequested);
    connect(graph_, &QAction::triggered, this, &MainWindow::graphrequested);
    connect(class_, &QAction::triggered, this, &MainWindow::classingrequested);
}

void MainWindow::load() {
    // A missing or unreadable image gives a null pixmap, and the picture label is then left empty.
    const QPixmap image(desktop_.datafile(QStringLiteral("intro.bmp")));
    if (!image.isNull()) picture_->setPixmap(image);
    // The introductory text passes through withbreaks before it is shown, as the help texts do in
    // showhelp.
    text_->setText(withbreaks(desktop_.helptext(QStringLiteral("cap1.txt"), INTROCHARS)));
    // No data has been imported yet, so View and Class stay off until enabledata().
    view_->menuAction()->setEnabled(false);
    class_->setEnabled(false);
}

void MainWindow::enabledata() {
    view_->menuAction()->setEnabled(true);
    class_->setEnabled(true);
}

void MainWindow::importdata() {
    // The reply is ignored: whatever the user answers, importrequested follows the warning.
    desktop_.msgbox(importwarning(), QStringLiteral("WARNING"), BOX_EXCLAMATION);
    emit importrequested();
}

void MainWindow::showhelp(const QString& file, std::size_t chars, double points) {
    // The text goes out already broken into lines, together with the font size that goes with it.
    emit textrequested(withbreaks(desktop_.helptext(file, chars)), points);
}

} // namespace morvik::ui
