/*
 * Main window: a grid page of title, introductory text, description, picture and credit, under a
 * menu bar of File, View and Class. File's actions open the import window after a format warning,
 * show a help text in the shared aboutform, or quit, all through nav_. View's two entries and
 * Class open their windows through nav_ too, but start disabled until enabledata is called. The
 * picture and introductory text are loaded through nav_.services() in the constructor.
 */
#include "ui/intro.h"

#include "ui/aboutform.h"
#include "ui/importer.h"
#include "ui/platform.h"
#include "ui/widgets.h"
#include "ui/windows.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>

namespace morvik::ui {

namespace {
constexpr std::size_t INTROCHARS = 312;
constexpr std::size_t ABOUTCHARS = 981;
constexpr std::size_t BIBLIOCHARS = 863;

// The action is parented, so Qt deletes it with its menu or menu bar.
QAction* makeaction(QObject* parent, const char* name, const QString& caption) {
    auto* action = new QAction(caption, parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}
} // namespace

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

intro::intro(AppState& s, windows& nav) : state_(s), nav_(nav) {
    setObjectName(QStringLiteral("intro"));
    setWindowTitle(QStringLiteral("MORVIK1"));

    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(24, 16, 24, 16);
    grid->setVerticalSpacing(16);

    // The title spans both columns of row 0.
    QLabel* title = makelabel(page, "introtext2", QStringLiteral("MORVIK for WINDOWS"));
    title->setFont(serifbold(24));
    QLabel* text = makelabel(page, "introtext1");
    text->setFont(serifbold(13.5));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QLabel* credit = makelabel(
        page, "introtext3",
        QStringLiteral("Classes one numeric attribute of up to 1000 named observations into 1 "
                       "to 15 classes, the step before a choropleth map."));
    credit->setWordWrap(true);
    QLabel* credit2 =
        makelabel(page, "Label1",
                  QStringLiteral("Written in C++ with the Qt toolkit for the Linux desktop."));
    auto* picture = makelabel(page, "Image1");
    picture->setAlignment(Qt::AlignCenter);

    grid->addWidget(title, 0, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(text, 1, 0, Qt::AlignTop);
    grid->addWidget(credit, 2, 0, Qt::AlignTop);
    // The picture sits alone in column 1, below the texts of column 0.
    grid->addWidget(picture, 3, 1, Qt::AlignCenter);
    grid->addWidget(credit2, 4, 0, Qt::AlignLeft | Qt::AlignBottom);
    // Column 0 gets three fifths of spare width, column 1 two fifths.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    // Row 3 absorbs spare height, pushing the credit line to the bottom.
    grid->setRowStretch(3, 1);
    setCentralWidget(page);

    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("file"));
    QAction* import = makeaction(file, "import", QStringLiteral("Import Data"));
    QAction* about = makeaction(file, "about", QStringLiteral("About MORVIK"));
    QAction* biblio = makeaction(file, "biblio", QStringLiteral("Bibliography"));
    QAction* exit = makeaction(file, "exit", QStringLiteral("Quit"));
    file->addActions({import, about, biblio, exit});

    view_ = menuBar()->addMenu(QStringLiteral("View"));
    view_->setObjectName(QStringLiteral("view"));
    // Naming the menu's own action too lets it be found by name; that action, not the menu, is
    // what is enabled and disabled below.
    view_->menuAction()->setObjectName(QStringLiteral("view"));
    QAction* lister = makeaction(view_, "lister", QStringLiteral("List Data"));
    QAction* graph = makeaction(view_, "graph", QStringLiteral("Graph Data"));
    view_->addActions({lister, graph});

    // Class is an action placed directly on the menu bar, with no menu under it.
    class_ = makeaction(menuBar(), "class", QStringLiteral("Class"));
    menuBar()->addAction(class_);

    connect(import, &QAction::triggered, this, &intro::importdata);
    // Each help entry binds its file, character count and point size: About at 12 points, the
    // bibliography at 9.75.
    connect(about, &QAction::triggered, this,
            [this] { showhelp(QStringLiteral("cap2.txt"), ABOUTCHARS, 12); });
    connect(biblio, &QAction::triggered, this,
            [this] { showhelp(QStringLiteral("cap3.txt"), BIBLIOCHARS, 9.75); });
    connect(exit, &QAction::triggered, this, [this] { nav_.quit(); });
    connect(lister, &QAction::triggered, this, [this] { nav_.openlister(); });
    connect(graph, &QAction::triggered, this, [this] { nav_.opengrapher(false); });
    connect(class_, &QAction::triggered, this, [this] { nav_.openclasser(); });

    // Creation: picture, introductory text, then View and Class off.
    const platform& services = nav_.services();
    const QPixmap image(services.datafile(QStringLiteral("intro.bmp")));
    // A missing or unreadable picture yields a null pixmap, and the label stays blank.
    if (!image.isNull()) picture->setPixmap(image);
    text->setText(withbreaks(services.helptext(QStringLiteral("cap1.txt"), INTROCHARS)));
    // No data is loaded yet, so View and Class stay disabled until enabledata.
    view_->menuAction()->setEnabled(false);
    class_->setEnabled(false);
}

void intro::enabledata() {
    view_->menuAction()->setEnabled(true);
    class_->setEnabled(true);
}

void intro::importdata() {
    // The warning box is raised before the import window is presented.
    nav_.services().msgbox(importwarning(), QStringLiteral("WARNING"), BOX_EXCLAMATION);
    windows::present(nav_.get<importer>());
}

void intro::showhelp(const QString& file, std::size_t chars, double points) {
    // About and Bibliography share one form, so opening one replaces the other's text.
    aboutform& form = nav_.get<aboutform>();
    windows::present(form);
    form.showtext(withbreaks(nav_.services().helptext(file, chars)), points);
}

} // namespace morvik::ui
