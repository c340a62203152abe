/*
 * Builds the graph window with its parts kept as members and its object names taken from the class
 * constants. The constructor runs four steps in order. build makes the surface, axis lines and
 * buttons; buildlabels pins captions onto that surface; place lays out the surface and buttons;
 * wire connects the buttons. open fills the captions from the read-only state, begin draws dots
 * and breaks against the axis lines, and erase clears the surface for a new data set.
 */
#include "ui/graphwindow.h"

#include "output/graph.h"
#include "ui/desktop.h"
#include "ui/drawingsurface.h"
#include "ui/keyboard.h"
#include "ui/widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvik::ui {

namespace {
// The drawing surface's page, in 1/1440 inch: the axes with room for their
// captions on every side.
constexpr QSize PAGE(8280, 6480);
constexpr QPoint TOPEND(1200, 720);    // upper end of the vertical axis
constexpr QPoint CORNER(1200, 5520);   // where the axes meet
constexpr QPoint RIGHTEND(7080, 5520); // right end of the horizontal axis
constexpr int GAP = 90;                // between an axis and its captions

const QColor DARKRED(128, 0, 0);
const QColor RED(255, 0, 0);

// Copies a line's endpoints, in page units, into the Segment form that the graph geometry is
// measured from.
Segment segmentof(const SurfaceLine& l) {
    return {l.from().x(), l.from().y(), l.to().x(), l.to().y()};
}
} // namespace

GraphWindow::GraphWindow(const AppState& s) : state_(s) {
    // buildlabels needs surface_ and place needs the buttons, so build must come first. wire runs
    // last, once every widget it connects exists.
    build();
    buildlabels();
    place();
    wire();
}

void GraphWindow::build() {
    named(this, NAME);
    setWindowTitle(QStringLiteral("Graph Data"));
    surface_ = named(new DrawingSurface(PAGE, this), SURFACE);
    surface_->setfillcolor(RED);
    vertical_ = named(new SurfaceLine(TOPEND, CORNER, surface_), VERTICAL);
    horizontal_ = named(new SurfaceLine(CORNER, RIGHTEND, surface_), HORIZONTAL);
    begin_ = makebutton(this, BEGIN, QStringLiteral("Begin"));
    ok_ = makebutton(this, OK, QStringLiteral("Return"));
}

void GraphWindow::buildlabels() {
    const auto label = [this](const char* name, const QString& text, QPoint at,
                              Qt::Alignment side) {
        QLabel* l = makelabel(surface_, name, text);
        surface_->pin(l, at, side);
        return l;
    };
    const int middle = (CORNER.x() + RIGHTEND.x()) / 2;
    // leftofaxis puts a label's right edge at its point, centred vertically; underaxis hangs it
    // below its point, centred across.
    const Qt::Alignment leftofaxis = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment underaxis = Qt::AlignHCenter | Qt::AlignTop;
    // The title sits midway along the horizontal axis and half-way up the space above the vertical
    // axis.
    title_ = label(TITLE, {}, {middle, TOPEND.y() / 2}, Qt::AlignCenter);
    QFont big = title_->font();
    big.setPointSizeF(13.5);
    big.setBold(true);
    title_->setFont(big);
    label(UP, QStringLiteral("Values"), {TOPEND.x() - GAP, (TOPEND.y() + CORNER.y()) / 2},
          leftofaxis);
    top_ = label(TOP, {}, {TOPEND.x() - GAP, TOPEND.y()}, leftofaxis);
    bottom_ = label(BOTTOM, {}, {CORNER.x() - GAP, CORNER.y()}, leftofaxis);
    first_ = label(FIRST, {}, {CORNER.x(), CORNER.y() + GAP}, underaxis);
    last_ = label(LAST, {}, {RIGHTEND.x(), RIGHTEND.y() + GAP}, underaxis);
    // Placed five gaps below the corner, to clear the numbers that sit one gap under the axis.
    label(ALONG, QStringLiteral("Ordered Observations"), {middle, CORNER.y() + 5 * GAP}, underaxis);
}

void GraphWindow::place() {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(begin_);
    buttons->addWidget(ok_);
    buttons->addStretch(1);
    auto* box = new QVBoxLayout(this);
    box->addWidget(surface_, 1);
    box->addLayout(buttons);
    resize(900, 720);
}

void GraphWindow::wire() {
    connect(begin_, &QPushButton::clicked, this, &GraphWindow::begin);
    // Return only hides the window and emits returned; choosing the next window is left to the
    // receiver.
    connect(ok_, &QPushButton::clicked, this, [this] {
        hide();
        emit returned();
    });
    answerkeys(*this, begin_, ok_, nullptr);
}

void GraphWindow::open() {
    // Maximizing before present makes the window appear at full size.
    setWindowState(windowState() | Qt::WindowMaximized);
    present(*this);
    const GraphLabels text = graphlabels(state_);
    top_->setText(qtext(text.top));
    bottom_->setText(qtext(text.bottom));
    first_->setText(qtext(text.first));
    last_->setText(qtext(text.last));
    title_->setText(qtext(text.title));
    // arrange runs only after the captions have their texts.
    surface_->arrange();
}

void GraphWindow::erase() {
    surface_->erase();
}

void GraphWindow::begin() {
    const GraphGeometry plot =
        graphgeometry(state_, segmentof(*vertical_), segmentof(*horizontal_), state_.fromresults);
    std::vector<QPoint> centres;
    // All dot centres are collected and handed to the surface in one call, and the breaks follow
    // as separate lines.
    centres.reserve(plot.dots.size());
    for (const Point& dot : plot.dots)
        centres.emplace_back(dot.x, dot.y);
    surface_->circles(centres, DOTRADIUS, DARKRED);
    for (const Segment& brk : plot.breaks)
        surface_->line({brk.x1, brk.y1}, {brk.x2, brk.y2}, DARKRED);
}

} // namespace morvik::ui
