/*
 * Builds the data listing window, a fixed-pitch list of observation lines beside a frame of four
 * statistics and an OK button. The constructor creates, sizes and lays out every widget and
 * centres the window once. open() presents it and refills the list, title and statistics from the
 * state, so they show the state as it was at that moment. done() empties the list and hides the
 * window, which stays alive for the next open().
 */
#include "ui/listdata.h"

#include "output/listing.h"
#include "ui/platform.h"
#include "ui/widgets.h"
#include "ui/windows.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace morvik::ui {

namespace {
// Name, value and a little room: what a line of the list needs.
constexpr int LINECHARS = 25 + 24;
// The list's minimum height is this many line spacings of its font.
constexpr int LINESSHOWN = 24;
} // namespace

listdata::listdata(AppState& s, windows& /*nav*/) : state_(s) {
    setObjectName(QStringLiteral("listdata"));
    setWindowTitle(QStringLiteral("List Data"));

    title_ = makelabel(this, "Label1");
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("List1"));
    list_->setFont(fixedpitch(9.75, true));
    // With every row the same height, the view can skip measuring rows one by one, so a long
    // listing fills and scrolls quickly.
    list_->setUniformItemSizes(true);
    const QFontMetrics metrics(list_->font());
    // Width is the advance of LINECHARS (49) zeros plus the scroll bar's hinted width, so a full
    // line still fits when the bar appears; height is 24 line spacings.
    list_->setMinimumSize(metrics.horizontalAdvance(QString(LINECHARS, QLatin1Char('0'))) +
                              list_->verticalScrollBar()->sizeHint().width(),
                          metrics.lineSpacing() * LINESSHOWN);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(16);
    const char* names[] = {"Label2", "Label3", "Label4", "Label5"};
    const QString captions[] = {QStringLiteral("Minimum"), QStringLiteral("Maximum"),
                                QStringLiteral("Mean"), QStringLiteral("Stan Dev")};
    const char* values[] = {"Label6", "Label7", "Label8", "Label9"};
    // Each row pairs a caption in column 0 with a value label in column 1; stats_ keeps the value
    // labels in the order minimum, maximum, mean, standard deviation, which open() relies on.
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(makelabel(frame, names[i], captions[i]), i, 0);
        stats_[i] = makelabel(frame, values[i]);
        // The width comes from the list font's metrics, not the label's own font: 16 zeros of room
        // for each value.
        stats_[i]->setMinimumWidth(metrics.horizontalAdvance(QString(16, QLatin1Char('0'))));
        grid->addWidget(stats_[i], i, 1);
    }
    // The standard deviation stands to the right, the others to the left.
    for (int i = 0; i < 3; ++i)
        stats_[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    stats_[3]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    // OK only clears and hides; nothing is destroyed.
    connect(ok, &QPushButton::clicked, this, &listdata::done);

    auto* side = new QVBoxLayout;
    side->addWidget(frame);
    side->addStretch(1);
    side->addWidget(ok, 0, Qt::AlignHCenter);
    auto* body = new QHBoxLayout;
    body->addWidget(list_, 1);
    body->addLayout(side);
    auto* box = new QVBoxLayout(this);
    box->addWidget(title_);
    box->addLayout(body, 1);
    // The size is settled before placeat, so the window is centred at its laid-out size.
    adjustSize();
    placeat(*this, 0.5, 0.5);
}

void listdata::open() {
    windows::present(*this);
    // Cleared first, because addItems appends after whatever the list still holds.
    list_->clear();
    list_->addItems(qtexts(listinglines(state_)));
    title_->setText(QString::fromStdString(state_.title));
    const StatCaptions stats = statcaptions(state_);
    // Same order as stats_, so index i pairs each caption with its label.
    const std::string* captions[] = {&stats.minimum, &stats.maximum, &stats.mean, &stats.stdev};
    for (int i = 0; i < 4; ++i)
        stats_[i]->setText(QString::fromStdString(*captions[i]));
}

void listdata::done() {
    // Emptying the list on close drops its items until the window is opened again.
    list_->clear();
    hide();
}

} // namespace morvik::ui
