/*
 * Shows the results of a classing and answers its buttons. The constructor runs build, place and
 * wire in that order: place and wire use the widget pointers that build sets. Graph, Map, Save,
 * Compare and Quit only emit signals for the window's owner to act on, while Print, Save Table and
 * OK act here. showresults refills the five lists from resultslists and the two fit labels from
 * fitlines, and clearlists empties those and the status line. Print lays out the state's report
 * under the shown class table and shows what printorsave returns under the buttons.
 */
#include "ui/resultswindow.h"

#include "classing/classing.h"
#include "output/results.h"
#include "output/tidy.h"
#include "ui/desktop.h"
#include "ui/keyboard.h"
#include "ui/linelist.h"
#include "ui/paths.h"
#include "ui/widgets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvik::ui {

ResultsWindow::ResultsWindow(AppState& s, const ClassTable& shown, Desktop& desktop)
    : state_(s), shown_(shown), desktop_(desktop) {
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
    // Object names, in the same left-to-right order as the columns.
    const char* listnames[5] = {OBSERVATIONS, CLASSES, LOWS, HIGHS, COUNTS};
    for (int i = 0; i < 5; ++i)
        lists_[i] = named(new LineList(this), listnames[i]);
    lists_[0]->setFont(fixedpitch(8.25, true));
    // Room for 34 wide characters plus 24 pixels; with an 'M' 7 pixels wide, 7 * 34 + 24 = 262
    // pixels.
    lists_[0]->setMinimumWidth(
        QFontMetrics(lists_[0]->font()).horizontalAdvance(QLatin1Char('M')) * 34 + 24);
    // The limits show whole, however long their number texts.
    for (LineList* limits : {lists_[2], lists_[3]})
        limits->fitwidth(widestnumber(limits->font()));
    const char* heads[4] = {"Class", "Min", "Max", "N"};
    for (int i = 0; i < 4; ++i)
        heads_[i] = makelabel(this, HEADS[i], QString::fromLatin1(heads[i]));
    // Blank until showresults gives them the fit lines.
    for (int i = 0; i < 2; ++i)
        fit_[i] = makelabel(this, FIT[i]);
    // Made in the row's order, left to right, which Tab follows.
    ok_ = makebutton(this, OK, QStringLiteral("OK"));
    graph_ = makebutton(this, GRAPH, QStringLiteral("Graph"));
    compare_ = makebutton(this, COMPARE, QStringLiteral("Compare"));
    map_ = makebutton(this, MAP, QStringLiteral("Map"));
    print_ = makebutton(this, PRINT, QStringLiteral("Print"));
    save_ = makebutton(this, SAVE, QStringLiteral("Save"));
    savetable_ = makebutton(this, SAVETABLE, QStringLiteral("Save Table..."));
    quit_ = makebutton(this, QUIT, QStringLiteral("Quit"));
    status_ = makelabel(this, STATUS);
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
    // Spare width is shared 3:1:2:2:1 over nine parts, so the observations list gets a third of
    // it.
    const int stretches[5] = {3, 1, 2, 2, 1};
    for (int i = 0; i < 5; ++i)
        grid->setColumnStretch(i, stretches[i]);
    // The fit and the count of observations in no class sit in rows 3 and 4, under the four class
    // columns only.
    for (int i = 0; i < 2; ++i)
        grid->addWidget(fit_[i], 3 + i, 1, 1, 4);
    grid->setRowStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    // Added in the same order build made them, so the row's order matches the Tab order.
    for (QPushButton* b : {ok_, graph_, compare_, map_, print_, save_, savetable_, quit_})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    layout->addWidget(status_);
    resize(720, 560);
    placeat(*this, 0.5, 0.55);
}

void ResultsWindow::wire() {
    connect(ok_, &QPushButton::clicked, this, &ResultsWindow::ok);
    connect(graph_, &QPushButton::clicked, this, &ResultsWindow::graphrequested);
    connect(map_, &QPushButton::clicked, this, &ResultsWindow::maprequested);
    connect(print_, &QPushButton::clicked, this, &ResultsWindow::print);
    connect(save_, &QPushButton::clicked, this, &ResultsWindow::saverequested);
    connect(savetable_, &QPushButton::clicked, this, &ResultsWindow::savetable);
    connect(compare_, &QPushButton::clicked, this, &ResultsWindow::comparerequested);
    connect(quit_, &QPushButton::clicked, this, &ResultsWindow::quitrequested);
    answerkeys(*this, ok_, ok_, lists_[0]);
}

void ResultsWindow::showresults(const QString& methodcaption) {
    // Clearing also empties the status line, so an earlier "Sent to" message does not stay over
    // new results.
    clearlists();
    present(*this);
    title_->setText(qtext(state_.title));
    method_->setText(methodcaption);
    ResultsLists lines = resultslists(state_);
    lists_[0]->setlines(std::move(lines.observations), LineList::NAMED);
    lists_[1]->setlines(std::move(lines.classes));
    lists_[2]->setlines(std::move(lines.lows));
    lists_[3]->setlines(std::move(lines.highs));
    lists_[4]->setlines(std::move(lines.counts));
    const std::vector<std::string> fit = fitlines(state_);
    // fitlines may give fewer than two lines, and any label without one is blanked: with one line,
    // the second label is empty. Lines past the second are not shown.
    for (std::size_t i = 0; i < 2; ++i)
        fit_[i]->setText(i < fit.size() ? qtext(fit[i]) : QString());
}

void ResultsWindow::clearlists() {
    for (LineList* list : lists_)
        list->clear();
    for (QLabel* line : fit_)
        line->clear();
    status_->clear();
}

void ResultsWindow::ok() {
    // The lists are emptied before the state's classes are cleared, and finished is emitted only
    // once the window is hidden.
    clearlists();
    clearclasses(state_);
    hide();
    emit finished();
}

void ResultsWindow::print() {
    const QString folder =
        state_.savefolder.empty() ? folderprefix(QDir::homePath()) : qtext(state_.savefolder);
    const QString proposed = proposedsavename(folder, state_.title, ".pdf");
    // Cleared before the wait for the printing service, so no earlier message shows meanwhile;
    // printorsave gives text only when the job went to a printer.
    status_->clear();
    status_->setText(
        printorsave(reportjob(printedreport(state_, shown_)), proposed, desk_, desktop_));
}

// The classing shown as a table any spreadsheet or GIS joins by its keys.
void ResultsWindow::savetable() {
    // The table is proposed in the last folder saved to, else in the home folder.
    const QString folder =
        state_.savefolder.empty() ? folderprefix(QDir::homePath()) : qtext(state_.savefolder);
    const QString path =
        desktop_.asksavefile(QStringLiteral("Save Table"),
                             proposedsavename(folder, state_.title, ".csv"), QStringLiteral("csv"));
    // An empty path means the dialog was cancelled; nothing changes, not even the save folder.
    if (path.isEmpty()) return;
    // The folder is remembered before writing, so it is kept even when the write fails.
    state_.savefolder = folderprefix(QFileInfo(path).path()).toStdString();
    Desktop::setallpointers(Pointer::Hourglass);
    // The path is turned into the platform's file name bytes before it is passed to savetidy.
    const bool saved = savetidy(QFile::encodeName(path).toStdString(), state_, shown_);
    Desktop::setallpointers(Pointer::Normal);
    // The failed path is shown with the platform's own separators.
    if (!saved)
        desktop_.msgbox(QString::fromLatin1(TABLE_NOTWRITTEN).arg(QDir::toNativeSeparators(path)),
                        QStringLiteral("ERROR"), BOX_OK);
}

} // namespace morvik::ui
