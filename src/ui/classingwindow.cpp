/*
 * A classing window built in three steps that reaches the rest of the program through its signals
 * instead of calling other windows. A number pick re-creates the class table and emits
 * classtablechanged. A user-defined method pick emits userdefinedchosen. OK classes through
 * classify with a request taken from the state and emits classed on success.
 */
#include "ui/classingwindow.h"

#include "classing/classing.h"
#include "state/numforms.h"
#include "ui/desktop.h"
#include "ui/keyboard.h"
#include "ui/widgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace morvik::ui {

ClassingWindow::ClassingWindow(AppState& s, Desktop& desktop) : state_(s), desktop_(desktop) {
    // build must come first, because place and wire use the widgets it creates.
    build();
    place();
    wire();
    // A window created afresh forgets the limits typed before.
    clearlimits(state_);
}

void ClassingWindow::build() {
    named(this, NAME);
    setWindowTitle(QStringLiteral("Classing"));
    heads_[0] = makelabel(this, NUMBERSHEAD, QStringLiteral("Choose the number of classes:"));
    heads_[1] = makelabel(this, METHODSHEAD, QStringLiteral("Choose the classing method:"));
    heads_[2] = makelabel(this, SELECTIONHEAD, QStringLiteral("Selection:"));
    numbers_ = named(new SearchList(this), NUMBERS);
    methods_ = named(new QListWidget(this), METHODS);
    number_ = named(new QLineEdit(this), NUMBER);
    method_ = named(new QLineEdit(this), METHOD);
    ok_ = makebutton(this, OK, QStringLiteral("OK"));
    methods_->setEnabled(false);
    ok_->setEnabled(false);
}

void ClassingWindow::place() {
    auto* grid = new QGridLayout(this);
    grid->addWidget(heads_[0], 0, 0);
    grid->addWidget(numbers_, 1, 0, 4, 1);
    grid->addWidget(heads_[1], 0, 1);
    grid->addWidget(methods_, 1, 1, 4, 1);
    grid->addWidget(heads_[2], 0, 2);
    grid->addWidget(number_, 1, 2);
    grid->addWidget(method_, 2, 2);
    grid->addWidget(ok_, 4, 2);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 3);
    resize(560, 280);
    placeat(*this, 0.35, 0.3);
}

void ClassingWindow::wire() {
    onpick(*numbers_, [this](int p) { numberpick(p); });
    onpick(*methods_, [this](int p) { methodpick(p); });
    connect(ok_, &QPushButton::clicked, this, &ClassingWindow::ok);
    answerkeys(*this, ok_, nullptr, numbers_);
}

void ClassingWindow::open() {
    present(*this);
    clearlists();
    // Row p of the numbers means p + 1 classes and row p of the methods means method p + 1, as the
    // pick handlers read them.
    for (int n = 1; n <= MAXCLASSES; ++n)
        numbers_->addItem(qtext(strform(n)));
    for (const auto name : METHODNAMES)
        methods_->addItem(qtext(name));
    ok_->setEnabled(false);
    methods_->setEnabled(false);
    number_->clear();
    method_->clear();
}

void ClassingWindow::clearlists() {
    numbers_->clear();
    methods_->clear();
}

QString ClassingWindow::methodtext() const {
    return method_->text();
}

void ClassingWindow::numberpick(int p) {
    number_->setText(qtext(intform(p + 1)));
    newclasstable(state_, p + 1);
    methods_->setEnabled(true);
    // Emitted after the table is re-created, so a listener sees the new count.
    emit classtablechanged();
}

void ClassingWindow::methodpick(int p) {
    method_->setText(methods_->item(p)->text());
    state_.method = static_cast<std::int16_t>(p + 1);
    state_.methodname = method_->text().toStdString();
    // Only a user-defined pick signals; OK still needs both a method and a class count above 0.
    if (methodof(state_) == Method::UserDefined) emit userdefinedchosen();
    if (state_.method > 0 && state_.nclasses > 0) ok_->setEnabled(true);
}

// The class table was re-created at the number pick, and the limits window
// may have typed into it since; the classing takes those limits as they stand.
ClassingRequest ClassingWindow::request() const {
    // Typed limits come along only for the user-defined method. The class table is indexed from 1,
    // so three classes add the classlow and classhigh pairs of 1, 2 and 3, in that order.
    ClassingRequest r{state_.nclasses, methodof(state_), {}, false};
    if (r.method == Method::UserDefined)
        for (int i = 1; i <= state_.nclasses; ++i)
            r.typed.push_back({state_.classlow[i], state_.classhigh[i]});
    return r;
}

void ClassingWindow::ok() {
    const bool slow = methodof(state_) == Method::MinimumVariance;
    // The hourglass covers only the slow minimum-variance run and is gone before an error box.
    if (slow) Desktop::setallpointers(Pointer::Hourglass);
    const ClassingOutcome result = classify(state_, request());
    if (slow) Desktop::setallpointers(Pointer::Normal);
    // A failure shows the message and leaves the window and its picks as they were; nothing is
    // emitted.
    if (!result.done) {
        desktop_.msgbox(qtext(result.message), QStringLiteral("ERROR"), BOX_OK);
        return;
    }
    // On success only classed is emitted; this method neither hides the window nor assigns classes
    // itself.
    emit classed();
}

} // namespace morvik::ui
