/*
 * Builds the results window: a title and method label over five lists, the observations in a
 * fixed-pitch list on the left and the class, low, high and count columns with headings on the
 * right, then a row of five buttons. showresults empties and refills every list from resultslists
 * of the shared state. OK clears the classing window's lists, this window's lists and the state's
 * classes before returning to the main window. Graph, Save and Quit go through the windows
 * navigator, and Print proposes a PDF name in the save folder.
 */
#include "ui/reporter.h"

#include "classing/classing.h"
#include "output/results.h"
#include "ui/classer.h"
#include "ui/paths.h"
#include "ui/platform.h"
#include "ui/saver.h"
#include "ui/widgets.h"
#include "ui/windows.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <string>
#include <vector>

namespace morvik::ui {

reporter::reporter(AppState& s, windows& nav) : state_(s), nav_(nav) {
    setObjectName(QStringLiteral("reporter"));
    setWindowTitle(QStringLiteral("Results"));

    title_ = makelabel(this, "Label1");
    method_ = makelabel(this, "Label2");
    // A long title or typed method text is cut at the window's edge rather
    // than widening the window past the screen.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    method_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    static const char* const listnames[5] = {"List1", "List2", "List3", "List4", "List5"};
    // Each list gets an object name of its own, List1 to List5, from left to right.
    for (int i = 0; i < 5; ++i)
        lists_[i] = named(new QListWidget(this), listnames[i]);
    lists_[0]->setFont(fixedpitch(8.25, true));
    // Room for 34 wide characters plus 24 pixels: with an 'M' 7 pixels wide that is 7 * 34 + 24 =
    // 262 pixels.
    lists_[0]->setMinimumWidth(
        QFontMetrics(lists_[0]->font()).horizontalAdvance(QLatin1Char('M')) * 34 + 24);

    auto* grid = new QGridLayout;
    grid->addWidget(title_, 0, 0, 1, 1);
    // The observations list spans the heading row and the list row, so it starts level with the
    // headings.
    grid->addWidget(lists_[0], 1, 0, 2, 1);
    grid->addWidget(method_, 0, 1, 1, 4);
    static const char* const headnames[4] = {"Label3", "Label4", "Label5", "Label6"};
    static const char* const heads[4] = {"Class", "Min", "Max", "N"};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(makelabel(this, headnames[i], QString::fromLatin1(heads[i])), 1, i + 1);
        grid->addWidget(lists_[i + 1], 2, i + 1);
    }
    // The spare width is shared 3:1:2:2:1, so the observations take a third of it and the low and
    // high columns twice the class and count columns.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 2);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(4, 1);
    // Only the row of lists grows when the window is made taller.
    grid->setRowStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    // The buttons are laid out in the order they are made, left to right.
    const auto button = [&](const char* name, const char* caption) {
        auto* b = named(new QPushButton(QString::fromLatin1(caption), this), name);
        buttons->addWidget(b);
        return b;
    };
    auto* okbutton = button("ok", "OK");
    auto* graphbutton = button("graph", "Graph");
    auto* printbutton = button("printer", "Print");
    auto* savebutton = button("save", "Save");
    auto* quitbutton = button("quit", "Quit");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    resize(720, 560);
    placeat(*this, 0.5, 0.55);

    connect(okbutton, &QPushButton::clicked, this, &reporter::ok);
    connect(graphbutton, &QPushButton::clicked, this, [this] { nav_.opengrapher(true); });
    connect(printbutton, &QPushButton::clicked, this, &reporter::print);
    connect(savebutton, &QPushButton::clicked, this,
            [this] { windows::present(nav_.get<saver>()); });
    connect(quitbutton, &QPushButton::clicked, this, [this] { nav_.quit(); });
}

void reporter::showresults() {
    // Emptied first, so a second classing does not add to the lines of the first.
    clearlists();
    windows::present(*this);
    title_->setText(QString::fromStdString(state_.title));
    // The classing window may not have been made yet; the method line is left blank then.
    const classer* classing = nav_.existing<classer>();
    method_->setText(classing != nullptr ? classing->methodtext() : QString());
    const ResultsLists lines = resultslists(state_);
    lists_[0]->addItems(qtexts(lines.observations));
    lists_[1]->addItems(qtexts(lines.classes));
    lists_[2]->addItems(qtexts(lines.lows));
    lists_[3]->addItems(qtexts(lines.highs));
    lists_[4]->addItems(qtexts(lines.counts));
}

void reporter::clearlists() {
    for (QListWidget* list : lists_)
        list->clear();
}

void reporter::ok() {
    // The classing window is cleared only when it exists, so OK never creates it.
    if (classer* classing = nav_.existing<classer>()) classing->clearlists();
    clearlists();
    clearclasses(state_);
    hide();
    nav_.showmain();
}

void reporter::print() {
    // With no folder saved yet, the PDF is proposed in the home folder.
    const QString folder = state_.savefolder.empty() ? folderprefix(QDir::homePath())
                                                     : QString::fromStdString(state_.savefolder);
    const QString proposed = proposedsavename(folder, state_.title, ".pdf");
    printorsave(qtexts(reportlines(state_)), proposed, desk_, nav_.services());
}

} // namespace morvik::ui
