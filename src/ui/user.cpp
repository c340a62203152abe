/*
 * Runs the Enter Classes window, which lists one row per class and edits the shared state's limits
 * for the selected row. Picking a row loads its two limits into the boxes and enables them. Each
 * keystroke in a box writes back into classlow or classhigh at the selected row. OK checks all the
 * limits, then assigns classes, hides the classing window if it exists and shows the results;
 * Cancel only clears the list and hides.
 */
#include "ui/user.h"

#include "classing/classing.h"
#include "state/numforms.h"
#include "ui/classer.h"
#include "ui/platform.h"
#include "ui/reporter.h"
#include "ui/widgets.h"
#include "ui/windows.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace morvik::ui {

user::user(AppState& s, windows& nav) : state_(s), nav_(nav) {
    setObjectName(QStringLiteral("user"));
    setWindowTitle(QStringLiteral("Enter Classes"));

    count_ = named(new QLabel(this), "Label2");
    classes_ = named(new QListWidget(this), "List1");
    low_ = named(new QLineEdit(QStringLiteral("0"), this), "Text1");
    high_ = named(new QLineEdit(QStringLiteral("0"), this), "Text2");
    // The boxes stay disabled until a class is picked, so nothing can be typed before a row is
    // selected.
    low_->setEnabled(false);
    high_->setEnabled(false);
    auto* okbutton = named(new QPushButton(QStringLiteral("OK"), this), "ok");
    auto* cancelbutton = named(new QPushButton(QStringLiteral("Cancel"), this), "cancel");

    auto* grid = new QGridLayout(this);
    grid->addWidget(named(new QLabel(QStringLiteral("Number of Classes:"), this), "Label1"), 0, 0);
    grid->addWidget(count_, 0, 1);
    grid->addWidget(named(new QLabel(QStringLiteral("Classes"), this), "Label3"), 1, 0);
    grid->addWidget(classes_, 2, 0, 5, 1);
    grid->addWidget(named(new QLabel(QStringLiteral("Lower Limit"), this), "Label4"), 1, 1);
    grid->addWidget(low_, 2, 1);
    grid->addWidget(named(new QLabel(QStringLiteral("Upper Limit"), this), "Label5"), 3, 1);
    grid->addWidget(high_, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(okbutton);
    buttons->addWidget(cancelbutton);
    grid->addLayout(buttons, 6, 1);
    grid->setRowStretch(5, 1);
    resize(380, 320);
    placeat(*this, 0.78, 0.3);

    onpick(*classes_, [this](int p) { classpick(p); });
    connect(low_, &QLineEdit::textChanged, this, [this] { store(low_, state_.classlow); });
    connect(high_, &QLineEdit::textChanged, this, [this] { store(high_, state_.classhigh); });
    connect(okbutton, &QPushButton::clicked, this, &user::ok);
    connect(cancelbutton, &QPushButton::clicked, this, &user::cancel);
}

void user::showuserlimits() {
    windows::present(*this);
    refill();
}

void user::refill() {
    classes_->clear();
    count_->setText(qtext(strform(static_cast<int>(state_.nclasses))));
    // Clearing the boxes fires textChanged with nothing selected, which stores into row 0;
    // clearlimits runs last, so that value is reset too.
    low_->clear();
    high_->clear();
    for (int i = 1; i <= state_.nclasses; ++i)
        classes_->addItem(qtext(strform(i)));
    clearlimits(state_);
}

int user::row() const {
    const auto selected = classes_->selectedItems();
    return selected.isEmpty() ? 0 : classes_->row(selected.front()) + 1;
}

void user::classpick(int p) {
    // List position 0 is class 1, since row() and the limits count classes from 1.
    const int r = p + 1;
    if (r > state_.nclasses) return;
    // Setting these texts fires store for the selected row, which writes the limit back through
    // its text form.
    low_->setText(qtext(strform(state_.classlow[r])));
    high_->setText(qtext(strform(state_.classhigh[r])));
    low_->setEnabled(true);
    high_->setEnabled(true);
}

void user::store(QLineEdit* box, std::vector<double>& limits) {
    const auto r = static_cast<std::size_t>(row());
    // Row 0 exists once a number of classes was chosen; nothing lies beyond
    // nclasses.
    if (r < limits.size()) limits[r] = valparse(box->text().toStdString());
}

void user::ok() {
    if (const ClassingResult check = checkuserlimits(state_); !check.done) {
        nav_.services().msgbox(qtext(check.message), QStringLiteral("Error!"), BOX_OK);
        return;
    }
    classes_->clear();
    hide();
    assignclasses(state_);
    if (classer* window = nav_.existing<classer>()) window->hide();
    nav_.get<reporter>().showresults();
}

void user::cancel() {
    classes_->clear();
    hide();
}

} // namespace morvik::ui
