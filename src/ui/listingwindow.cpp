/*
 * Builds the data listing window on a LineList, giving each widget the object name from the
 * header's constants. The constructor runs build, buildstats, place and wire in that order: place
 * lays out the widgets the first two made, and wire connects ok_ and list_, which must already
 * exist. open() presents the window and replaces the lines, title and statistics with what the
 * state holds now; done() clears the list and hides the window.
 */
#include "ui/listingwindow.h"

#include "output/listing.h"
#include "ui/desktop.h"
#include "ui/keyboard.h"
#include "ui/linelist.h"
#include "ui/widgets.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvik::ui {

namespace {
// The list's minimum height, counted in line spacings of its font.
constexpr int LINESSHOWN = 24;
} // namespace

ListingWindow::ListingWindow(const AppState& s) : state_(s) {
    build();
    buildstats();
    place();
    wire();
}

void ListingWindow::build() {
    named(this, NAME);
    setWindowTitle(QStringLiteral("List Data"));
    title_ = makelabel(this, TITLE);
    list_ = named(new LineList(this), LIST);
    list_->setFont(fixedpitch(9.75, true));
    // A whole name, then a value as long as any.
    const QFontMetrics metrics(list_->font());
    // NAMELEN copies of the wide letter W stand for the longest name; fitwidth then adds room for
    // the vertical scroll bar.
    list_->fitwidth(QString(NAMELEN, QLatin1Char('W')) + widestnumber(list_->font()));
    // The height is 24 line spacings of the list's fixed-pitch font.
    list_->setMinimumHeight(metrics.lineSpacing() * LINESSHOWN);
    ok_ = makebutton(this, OK, QStringLiteral("OK"));
}

void ListingWindow::buildstats() {
    frame_ = named(new QGroupBox(this), FRAME);
    auto* grid = new QGridLayout(frame_);
    grid->setHorizontalSpacing(16);
    const QString captions[] = {QStringLiteral("Minimum"), QStringLiteral("Maximum"),
                                QStringLiteral("Mean"), QStringLiteral("Stan Dev")};
    const char* values[] = {MINIMUM, MAXIMUM, MEAN, STDEV};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(makelabel(frame_, HEADS[i], captions[i]), i, 0);
        // Value labels are kept in stats_ in the order minimum, maximum, mean, standard deviation,
        // the same order open() fills them.
        stats_[i] = makelabel(frame_, values[i]);
        // Room for the longest statistic, so that none is ever cut.
        stats_[i]->setMinimumWidth(
            stats_[i]->fontMetrics().horizontalAdvance(widestnumber(stats_[i]->font())));
        grid->addWidget(stats_[i], i, 1);
    }
    // The standard deviation stands to the right, the others to the left.
    for (int i = 0; i < 3; ++i)
        stats_[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    stats_[3]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void ListingWindow::place() {
    auto* side = new QVBoxLayout;
    side->addWidget(frame_);
    side->addStretch(1);
    side->addWidget(ok_, 0, Qt::AlignHCenter);
    auto* body = new QHBoxLayout;
    body->addWidget(list_, 1);
    body->addLayout(side);
    auto* box = new QVBoxLayout(this);
    box->addWidget(title_);
    box->addLayout(body, 1);
    // The size is settled before placeat, so the centring uses the laid-out size.
    adjustSize();
    placeat(*this, 0.5, 0.5);
}

void ListingWindow::wire() {
    connect(ok_, &QPushButton::clicked, this, &ListingWindow::done);
    // ok_ is passed both as the main button and as the second button, so both of those keys end in
    // done(); list_ fills the last place.
    answerkeys(*this, ok_, ok_, list_);
}

void ListingWindow::open() {
    present(*this);
    // NAMED makes each row show its leading name as an isolated run; setlines replaces everything
    // the list showed before.
    list_->setlines(listinglines(state_), LineList::NAMED);
    title_->setText(qtext(state_.title));
    const StatCaptions stats = statcaptions(state_);
    const std::string* captions[] = {&stats.minimum, &stats.maximum, &stats.mean, &stats.stdev};
    for (int i = 0; i < 4; ++i)
        stats_[i]->setText(qtext(*captions[i]));
}

void ListingWindow::done() {
    // The lines are dropped on close and rebuilt by the next open().
    list_->clear();
    hide();
}

} // namespace morvik::ui
