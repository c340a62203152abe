/*
 * A window that picks a class count and a method, then classes on OK. Both lists report picks
 * through onpick. numberpick makes the class table and unlocks the method list, and methodpick
 * records the method and unlocks OK. ok then computes the limits, assigns classes and hands over
 * to the results window. The limits window is refreshed or hidden only when it already exists.
 */
#include "ui/classer.h"

#include "classing/classing.h"
#include "state/numforms.h"
#include "ui/platform.h"
#include "ui/reporter.h"
#include "ui/user.h"
#include "ui/widgets.h"
#include "ui/windows.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace morvik::ui {

void onpick(QListWidget& list, std::function<void(int)> pick) {
    QObject::connect(&list, &QListWidget::itemClicked, &list,
                     [&list, pick](QListWidgetItem* item) { pick(list.row(item)); });
    // Keys move the selection too. A mouse press selects before its click
    // arrives, and a focus change moves the current row without selecting.
    QObject::connect(&list, &QListWidget::itemSelectionChanged, &list, [&list, pick] {
        const auto selected = list.selectedItems();
        // Requiring no held button skips the selection change that a mouse press makes and leaves
        // that row to the click. Pressing row 3 selects it with the button down, which is ignored;
        // the release clicks it, so pick(3) runs once.
        if (!selected.isEmpty() && QGuiApplication::mouseButtons() == Qt::NoButton)
            pick(list.row(selected.front()));
    });
}

classer::classer(AppState& s, windows& nav) : state_(s), nav_(nav) {
    setObjectName(QStringLiteral("classer"));
    setWindowTitle(QStringLiteral("Classing"));

    numbers_ = named(new QListWidget(this), "List1");
    methods_ = named(new QListWidget(this), "List2");
    number_ = named(new QLineEdit(this), "Text1");
    method_ = named(new QLineEdit(this), "Text2");
    ok_ = named(new QPushButton(QStringLiteral("OK"), this), "ok");

    auto* grid = new QGridLayout(this);
    grid->addWidget(
        named(new QLabel(QStringLiteral("Choose the number of classes:"), this), "Label1"), 0, 0);
    grid->addWidget(numbers_, 1, 0, 4, 1);
    grid->addWidget(
        named(new QLabel(QStringLiteral("Choose the classing method:"), this), "Label2"), 0, 1);
    grid->addWidget(methods_, 1, 1, 4, 1);
    grid->addWidget(named(new QLabel(QStringLiteral("Selection:"), this), "Label3"), 0, 2);
    grid->addWidget(number_, 1, 2);
    grid->addWidget(method_, 2, 2);
    grid->addWidget(ok_, 4, 2);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 3);
    resize(560, 280);
    placeat(*this, 0.35, 0.3);

    onpick(*numbers_, [this](int p) { numberpick(p); });
    onpick(*methods_, [this](int p) { methodpick(p); });
    connect(ok_, &QPushButton::clicked, this, &classer::ok);

    // Order of use: a number unlocks the methods, then a method together with a number unlocks OK.
    methods_->setEnabled(false);
    ok_->setEnabled(false);
    // A window created afresh forgets the limits typed before.
    clearlimits(state_);
}

void classer::open() {
    windows::present(*this);
    clearlists();
    // Row p holds p + 1, as numberpick reads it: row 0 is one class, the last row MAXCLASSES.
    for (int n = 1; n <= MAXCLASSES; ++n)
        numbers_->addItem(QString::fromStdString(strform(n)));
    // Rows follow METHODNAMES, so row p becomes method number p + 1 in methodpick; the size is
    // passed with the data so only the name's own bytes are converted.
    for (const auto name : METHODNAMES)
        methods_->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    ok_->setEnabled(false);
    methods_->setEnabled(false);
    number_->clear();
    method_->clear();
}

void classer::clearlists() {
    numbers_->clear();
    methods_->clear();
}

QString classer::methodtext() const {
    return method_->text();
}

void classer::numberpick(int p) {
    number_->setText(QString::fromStdString(intform(p + 1)));
    // The table is made for the count, not the row: picking row 4 makes five classes.
    newclasstable(state_, p + 1);
    methods_->setEnabled(true);
    // The limits window must never address a class that no longer exists.
    if (user* limits = nav_.existing<user>(); limits != nullptr && limits->isVisible())
        limits->refill();
}

void classer::methodpick(int p) {
    method_->setText(methods_->item(p)->text());
    state_.method = static_cast<std::int16_t>(p + 1);
    state_.methodname = method_->text().toStdString();
    if (methodof(state_) == Method::UserDefined) nav_.get<user>().showuserlimits();
    // The method is at least 1 here, so a class count still at 0 keeps OK off.
    if (state_.method > 0 && state_.nclasses > 0) ok_->setEnabled(true);
}

void classer::ok() {
    if (methodof(state_) == Method::UserDefined) {
        if (user* limits = nav_.existing<user>()) limits->hide();
    }
    const bool slow = methodof(state_) == Method::MinimumVariance;
    // Only minimum variance shows the hourglass, and the pointer is back to normal before any
    // error box appears.
    if (slow) platform::setallpointers(pointer::hourglass);
    const ClassingResult result = computelimits(state_);
    if (slow) platform::setallpointers(pointer::normal);
    // On failure the window stays open with its picks, and no classes are assigned.
    if (!result.done) {
        nav_.services().msgbox(QString::fromStdString(result.message), QStringLiteral("ERROR"),
                               BOX_OK);
        return;
    }
    // Classes are assigned only from the limits computed just above, and the window hides before
    // the results window shows them.
    assignclasses(state_);
    hide();
    nav_.get<reporter>().showresults();
}

} // namespace morvik::ui
