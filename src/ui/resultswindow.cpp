#include "ui/resultswindow.h"

#include "classing/classing.h"
#include "output/results.h"
#include "ui/desktop.h"
#include "ui/paths.h"
#include "ui/widgets.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvik::ui {

ResultsWindow::ResultsWindow(AppState& s, Desktop& desktop) : state_(s), desktop_(desktop) {
    build();
    place();
    wire();
}

void ResultsWindow::build() {
    named(this, NAME);
    setWindowTitle(QStringLiteral("Results"));
    title_ = makelabel(this, TITLE);
    method_ = makelabel(this, METHOD);
    // A long title or typed method text is cut at the window's edge rather
    // than widening the window past the screen.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    method_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    const char* listnames[5] = {OBSERVATIONS, CLASSES, LOWS, HIGHS, COUNTS};
    for (int i = 0; i < 5; ++i)
        lists_[i] = named(new QListWidget(this), listnames[i]);
    lists_[0]->setFont(fixedpitch(8.25, true));
    lists_[0]->setMinimumWidth(
        QFontMetrics(lists_[0]->font()).horizontalAdvance(QLatin1Char('M')) * 34 + 24);
    const char* heads[4] = {"Class", "Min", "Max", "N"};
    for (int i = 0; i < 4; ++i)
        heads_[i] = makelabel(this, HEADS[i], QString::fromLatin1(heads[i]));
    ok_ = makebutton(this, OK, QStringLiteral("OK"));
    graph_ = makebutton(this, GRAPH, QStringLiteral("Graph"));
    map_ = makebutton(this, MAP, QStringLiteral("Map"));
    print_ = makebutton(this, PRINT, QStringLiteral("Print"));
    save_ = makebutton(this, SAVE, QStringLiteral("Save"));
    quit_ = makebutton(this, QUIT, QStringLiteral("Quit"));
}

void ResultsWindow::place() {
    auto* grid = new QGridLayout;
    grid->addWidget(title_, 0, 0, 1, 1);
    grid->addWidget(lists_[0], 1, 0, 2, 1);
    grid->addWidget(method_, 0, 1, 1, 4);
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(heads_[i], 1, i + 1);
        grid->addWidget(lists_[i + 1], 2, i + 1);
    }
    const int stretches[5] = {3, 1, 2, 2, 1};
    for (int i = 0; i < 5; ++i)
        grid->setColumnStretch(i, stretches[i]);
    grid->setRowStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ok_, graph_, map_, print_, save_, quit_})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    resize(720, 560);
    placeat(*this, 0.5, 0.55);
}

void ResultsWindow::wire() {
    connect(ok_, &QPushButton::clicked, this, &ResultsWindow::ok);
    connect(graph_, &QPushButton::clicked, this, &ResultsWindow::graphrequested);
    connect(map_, &QPushButton::clicked, this, &ResultsWindow::maprequested);
    connect(print_, &QPushButton::clicked, this, &ResultsWindow::print);
    connect(save_, &QPushButton::clicked, this, &ResultsWindow::saverequested);
    connect(quit_, &QPushButton::clicked, this, &ResultsWindow::quitrequested);
}

void ResultsWindow::showresults(const QString& methodcaption) {
    clearlists();
    present(*this);
    title_->setText(qtext(state_.title));
    method_->setText(methodcaption);
    const ResultsLists lines = resultslists(state_);
    lists_[0]->addItems(qtexts(lines.observations));
    lists_[1]->addItems(qtexts(lines.classes));
    lists_[2]->addItems(qtexts(lines.lows));
    lists_[3]->addItems(qtexts(lines.highs));
    lists_[4]->addItems(qtexts(lines.counts));
}

void ResultsWindow::clearlists() {
    for (QListWidget* list : lists_)
        list->clear();
}

void ResultsWindow::ok() {
    clearlists();
    clearclasses(state_);
    hide();
    emit finished();
}

void ResultsWindow::print() {
    const QString folder =
        state_.savefolder.empty() ? folderprefix(QDir::homePath()) : qtext(state_.savefolder);
    const QString proposed = proposedsavename(folder, state_.title, ".pdf");
    printorsave(qtexts(reportlines(state_)), proposed, desk_, desktop_);
}

} // namespace morvik::ui
