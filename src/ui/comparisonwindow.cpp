/*
 * Builds a table with one column per compared method and one row per number of classes, filled
 * from compareclassings over the application state. The constructor runs build, place and wire in
 * that order, so no signal is connected while the widgets get their first values. compute runs
 * only when stale_ is set, either on open or on an import while the window is shown. fill rewrites
 * every cell for the chosen figure and then calls mark, which highlights the Minimum Variance cell
 * of the fewest-classes row and redraws the label and plot. Double-click or Enter on a cell
 * classes the data through classcell.
 */
#include "ui/comparisonwindow.h"

#include "output/comparison.h"
#include "state/numforms.h"
#include "ui/desktop.h"
#include "ui/fitplot.h"
#include "ui/keyboard.h"
#include "ui/widgets.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace morvik::ui {

namespace {

// The marked cell stands out in bold on a pale tint of its line's colour.
void setmarked(QTableWidgetItem& item, bool marked) {
    QFont font = item.font();
    font.setBold(marked);
    item.setFont(font);
    // The tint is the plot's colour for the Minimum Variance column with alpha 60 of 255; an
    // unmarked cell gets the default brush, which clears a mark left from an earlier threshold.
    QColor tint = FitPlot::linecolour(MINVARCOLUMN);
    tint.setAlpha(60);
    item.setBackground(marked ? QBrush(tint) : QBrush());
}

} // namespace

ComparisonWindow::ComparisonWindow(AppState& s, Desktop& desktop) : state_(s), desktop_(desktop) {
    build();
    place();
    wire();
}

void ComparisonWindow::build() {
    named(this, NAME);
    setWindowTitle(QStringLiteral("Compare Classings"));
    title_ = makelabel(this, TITLE);
    buildtable();
    gvf_ = named(new QRadioButton(qtext(figurename(Figure::Gvf)), this), GVF);
    tai_ = named(new QRadioButton(qtext(figurename(Figure::Tai)), this), TAI);
    // Checked before wire connects toggled, so no fill runs here on the still empty comparison.
    gvf_->setChecked(true);
    targethead_ = makelabel(this, TARGETHEAD, qtext(targetcaption(Figure::Gvf)));
    target_ = named(new QDoubleSpinBox(this), TARGET);
    // The decimal point is "." in every number the program shows or reads.
    target_->setLocale(QLocale::c());
    // The threshold is a fraction from 0 to 1 in steps of 0.05, shown with two decimals; its first
    // value is set before valueChanged is connected.
    target_->setRange(0, 1);
    target_->setDecimals(2);
    target_->setSingleStep(0.05);
    target_->setValue(DEFAULT_GVF_TARGET);
    targethead_->setBuddy(target_);
    mark_ = makelabel(this, MARK);
    plot_ = named(new FitPlot(this), PLOT);
    ok_ = makebutton(this, OK, QStringLiteral("OK"));
}

void ComparisonWindow::buildtable() {
    table_ = named(new QTableWidget(0, COMPAREDCOLUMNS, this), TABLE);
    QStringList heads;
    for (int m = 0; m < COMPAREDCOLUMNS; ++m)
        heads.append(qtext(comparedname(m)));
    table_->setHorizontalHeaderLabels(heads);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectItems);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Wide enough for all heads joined by two spaces plus 80 pixels of margin.
    table_->setMinimumWidth(
        table_->fontMetrics().horizontalAdvance(heads.join(QStringLiteral("  "))) + 80);
}

void ComparisonWindow::place() {
    auto* figures = new QHBoxLayout;
    figures->addWidget(gvf_);
    figures->addWidget(tai_);
    figures->addStretch(1);
    auto* target = new QHBoxLayout;
    target->addWidget(targethead_);
    target->addWidget(target_);
    target->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(table_, 1);
    left->addLayout(figures);
    left->addLayout(target);
    left->addWidget(mark_);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 3);
    body->addWidget(plot_, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addLayout(body, 1);
    layout->addWidget(ok_, 0, Qt::AlignRight);
    // The size is set first because placeat centres the window using its current width and height.
    resize(1000, 560);
    placeat(*this, 0.5, 0.5);
}

void ComparisonWindow::wire() {
    // Only the Gvf button is connected: the two radio buttons share a parent and exclude each
    // other, so choosing either toggles Gvf and fill runs once per change.
    connect(gvf_, &QRadioButton::toggled, this, &ComparisonWindow::fill);
    connect(target_, &QDoubleSpinBox::valueChanged, this, &ComparisonWindow::mark);
    connect(table_, &QTableWidget::cellDoubleClicked, this, &ComparisonWindow::classcell);
    table_->installEventFilter(this);
    connect(ok_, &QPushButton::clicked, this, &QWidget::hide);
    // Enter belongs to the table's cells; Escape presses OK.
    answerkeys(*this, nullptr, ok_, nullptr);
}

void ComparisonWindow::open() {
    present(*this);
    // stale_ starts true, so the first open always computes.
    if (stale_) compute();
    table_->setFocus();
}

void ComparisonWindow::dataimported() {
    stale_ = true;
    if (isVisible()) compute();
}

void ComparisonWindow::compute() {
    // Minimum variance into 15 classes is the slow part.
    Desktop::setallpointers(Pointer::Hourglass);
    comparison_ = compareclassings(state_);
    Desktop::setallpointers(Pointer::Normal);
    stale_ = false;
    title_->setText(qtext(state_.title));
    // Row r shows r + 1 classes; the vertical heads number the rows from 1.
    table_->setRowCount(comparison_.rows);
    QStringList numbers;
    for (int k = 1; k <= comparison_.rows; ++k)
        numbers.append(qtext(intform(k)));
    table_->setVerticalHeaderLabels(numbers);
    fill();
}

Figure ComparisonWindow::figure() const {
    return gvf_->isChecked() ? Figure::Gvf : Figure::Tai;
}

// The cells, the threshold and the plot all show the chosen figure.
void ComparisonWindow::fill() {
    const Figure shown = figure();
    targethead_->setText(qtext(targetcaption(shown)));
    for (int row = 0; row < comparison_.rows; ++row) {
        for (int m = 0; m < COMPAREDCOLUMNS; ++m) {
            // at is indexed by the number of classes, hence row + 1.
            const ComparisonCell& cell = comparison_.at(row + 1, m);
            // setItem replaces the old item, which drops any bold or tint, so mark must follow.
            auto* item = new QTableWidgetItem(qtext(celltext(cell, shown)));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setToolTip(qtext(cell.message));
            table_->setItem(row, m, item);
        }
    }
    mark();
}

void ComparisonWindow::mark() {
    const double target = target_->value();
    const Figure shown = figure();
    // fewest is a number of classes; a value that matches no row leaves every cell unmarked.
    const int fewest = fewestclasses(comparison_, target, shown);
    for (int row = 0; row < table_->rowCount(); ++row)
        if (QTableWidgetItem* item = table_->item(row, MINVARCOLUMN))
            setmarked(*item, row + 1 == fewest);
    mark_->setText(qtext(marktext(comparison_, target, shown)));
    plot_->setplot(comparisonplot(comparison_, target, shown));
}

void ComparisonWindow::classcell(int row, int column) {
    // Enter can arrive with no current cell, and the row count can differ from the table's.
    if (row < 0 || row >= comparison_.rows || column < 0 || column >= COMPAREDCOLUMNS) return;
    const int method = COMPAREDMETHODS[static_cast<std::size_t>(column)];
    const bool slow = column == MINVARCOLUMN;
    if (slow) Desktop::setallpointers(Pointer::Hourglass);
    // For example row 4 in column 0 classes into 5 classes with the method COMPAREDMETHODS[0].
    const ClassingOutcome result =
        classify(state_, {.classes = row + 1, .method = static_cast<Method>(method)});
    if (slow) Desktop::setallpointers(Pointer::Normal);
    // Emitted before the outcome is checked, so listeners refresh even when classify fails.
    emit classtablechanged();
    if (!result.done) {
        desktop_.msgbox(qtext(result.message), QStringLiteral("ERROR"), BOX_OK);
        return;
    }
    emit classed(qtext(comparedname(column)));
}

// Enter on a cell does what a double-click does.
bool ComparisonWindow::eventFilter(QObject* watched, QEvent* event) {
    // Enter is consumed even when no cell is current, so it never reaches the window's key
    // handling.
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (table_->currentItem() != nullptr)
                classcell(table_->currentRow(), table_->currentColumn());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace morvik::ui
