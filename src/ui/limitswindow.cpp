/*
 * Window for typed class limits. showuserlimits presents it and fills the list with classes 1 to
 * nclasses, zeroing the limits in state_. Picking a class copies its two limits into the boxes and
 * enables them. Every edit of a box is parsed and written at once into state_.classlow or
 * state_.classhigh at the selected class. OK checks the limits, then classes the observations and
 * emits classed; Cancel hides without undoing what was stored.
 */
#include "ui/limitswindow.h"

#include "classing/classing.h"
#include "state/numforms.h"
#include "ui/desktop.h"
#include "ui/keyboard.h"
#include "ui/widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace morvik::ui {

LimitsWindow::LimitsWindow(AppState& s, Desktop& desktop) : state_(s), desktop_(desktop) {
    build();
    place();
    wire();
}

void LimitsWindow::build() {
    named(this, NAME);
    setWindowTitle(QStringLiteral("Enter Classes"));
    heads_[0] = makelabel(this, COUNTHEAD, QStringLiteral("Number of Classes:"));
    heads_[1] = makelabel(this, CLASSESHEAD, QStringLiteral("Classes"));
    heads_[2] = makelabel(this, LOWHEAD, QStringLiteral("Lower Limit"));
    heads_[3] = makelabel(this, HIGHHEAD, QStringLiteral("Upper Limit"));
    count_ = makelabel(this, COUNT);
    classes_ = named(new SearchList(this), CLASSES);
    // Both boxes stay disabled until a class is picked.
    low_ = named(new QLineEdit(QStringLiteral("0"), this), LOW);
    high_ = named(new QLineEdit(QStringLiteral("0"), this), HIGH);
    low_->setEnabled(false);
    high_->setEnabled(false);
    ok_ = makebutton(this, OK, QStringLiteral("OK"));
    cancel_ = makebutton(this, CANCEL, QStringLiteral("Cancel"));
}

void LimitsWindow::place() {
    auto* grid = new QGridLayout(this);
    grid->addWidget(heads_[0], 0, 0);
    grid->addWidget(count_, 0, 1);
    grid->addWidget(heads_[1], 1, 0);
    // The list spans rows 2 to 6 of column 0, beside the limit boxes.
    grid->addWidget(classes_, 2, 0, 5, 1);
    grid->addWidget(heads_[2], 1, 1);
    grid->addWidget(low_, 2, 1);
    grid->addWidget(heads_[3], 3, 1);
    grid->addWidget(high_, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    grid->addLayout(buttons, 6, 1);
    grid->setRowStretch(5, 1);
    resize(380, 320);
    placeat(*this, 0.78, 0.3);
}

void LimitsWindow::wire() {
    onpick(*classes_, [this](int p) { classpick(p); });
    // textChanged also fires for the setText in classpick and the clears in refill, so those write
    // into the state too.
    connect(low_, &QLineEdit::textChanged, this, [this] { store(low_, state_.classlow); });
    connect(high_, &QLineEdit::textChanged, this, [this] { store(high_, state_.classhigh); });
    connect(ok_, &QPushButton::clicked, this, &LimitsWindow::ok);
    connect(cancel_, &QPushButton::clicked, this, &LimitsWindow::cancel);
    answerkeys(*this, ok_, cancel_, classes_);
}

void LimitsWindow::showuserlimits() {
    present(*this);
    refill();
}

void LimitsWindow::refill() {
    classes_->clear();
    count_->setText(qtext(strform(static_cast<int>(state_.nclasses))));
    low_->clear();
    high_->clear();
    // List position i-1 holds class i, matching classlow and classhigh, which are indexed from 1.
    for (int i = 1; i <= state_.nclasses; ++i)
        classes_->addItem(qtext(strform(i)));
    // Zeroes the limits after the box clears above have written theirs.
    clearlimits(state_);
}

int LimitsWindow::row() const {
    const auto selected = classes_->selectedItems();
    return selected.isEmpty() ? 0 : classes_->row(selected.front()) + 1;
}

void LimitsWindow::classpick(int p) {
    // A list position p edits class p + 1: position 2 shows class 3's limits.
    const int r = p + 1;
    if (r > state_.nclasses) return;
    low_->setText(qtext(strform(state_.classlow[r])));
    high_->setText(qtext(strform(state_.classhigh[r])));
    low_->setEnabled(true);
    high_->setEnabled(true);
}

void LimitsWindow::store(QLineEdit* box, std::vector<double>& limits) {
    // The row comes from the selection, so typing edits the class picked last.
    const auto r = static_cast<std::size_t>(row());
    // Row 0 exists once a number of classes was chosen; nothing lies beyond
    // nclasses.
    if (r < limits.size()) limits[r] = valparse(box->text().toStdString());
}

void LimitsWindow::ok() {
    // A failed check keeps the window open with the limits as typed.
    if (const ClassingResult check = checkuserlimits(state_); !check.done) {
        desktop_.msgbox(qtext(check.message), QStringLiteral("Error!"), BOX_OK);
        return;
    }
    classes_->clear();
    hide();
    // Classing runs after the window hides, and classed follows it.
    assignclasses(state_);
    emit classed();
}

void LimitsWindow::cancel() {
    classes_->clear();
    hide();
}

} // namespace morvik::ui
