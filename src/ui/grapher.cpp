/*
 * Builds a graph window from labels and two axis lines placed on a drawing surface in page units,
 * and draws the data only on demand. The constructor lays out the axes and empty captions. open
 * maximizes and shows the window, then fills the captions from the application state. Begin asks
 * the output code for dot and break positions measured against the axis lines actually on the
 * surface. Return hides the window and goes back to the window it was opened from.
 */
#include "ui/grapher.h"

#include "output/graph.h"
#include "ui/drawingsurface.h"
#include "ui/platform.h"
#include "ui/windows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvik::ui {

namespace {
// The drawing surface's page, in 1/1440 inch: the axes with room for their
// captions on every side.
constexpr QSize PAGE(8280, 6480);
constexpr QPoint TOP(1200, 720);     // upper end of the vertical axis
constexpr QPoint CORNER(1200, 5520); // where the axes meet
constexpr QPoint RIGHT(7080, 5520);  // right end of the horizontal axis
constexpr int GAP = 90;              // between an axis and its captions

const QColor DARKRED(128, 0, 0);
const QColor RED(255, 0, 0);

// Finds an axis line by object name among the surface's children and copies its endpoints into a
// Segment. The names passed in are the ones given to the lines in the constructor.
Segment segmentof(const QWidget& surface, const char* name) {
    const auto* l = surface.findChild<surfaceline*>(QString::fromLatin1(name));
    return {l->from().x(), l->from().y(), l->to().x(), l->to().y()};
}
} // namespace

grapher::grapher(AppState& s, windows& nav) : state_(s), nav_(nav) {
    setObjectName(QStringLiteral("grapher"));
    setWindowTitle(QStringLiteral("Graph Data"));

    surface_ = new drawingsurface(PAGE, this);
    surface_->setObjectName(QStringLiteral("Picture1"));
    surface_->setfillcolor(RED);
    new surfaceline(QStringLiteral("Line1"), TOP, CORNER, surface_);
    new surfaceline(QStringLiteral("Line2"), CORNER, RIGHT, surface_);

    // Each label is plain text pinned to a page point, with the alignment telling which side of
    // that point it lies on. The axis lines and these points share one coordinate system.
    const auto label = [this](const char* name, const QString& text, QPoint at,
                              Qt::Alignment side) {
        auto* l = new QLabel(text, surface_);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        surface_->pin(l, at, side);
        return l;
    };
    // Midway along the horizontal axis, which is page unit 4140 with the constants above. The
    // title sits half-way up the space above the vertical axis, at 360.
    const int middle = (CORNER.x() + RIGHT.x()) / 2;
    QLabel* title = label("Label7", {}, {middle, TOP.y() / 2}, Qt::AlignCenter);
    QFont big = title->font();
    big.setPointSizeF(13.5);
    big.setBold(true);
    title->setFont(big);
    label("Label6", QStringLiteral("Values"), {TOP.x() - GAP, (TOP.y() + CORNER.y()) / 2},
          Qt::AlignRight | Qt::AlignVCenter);
    // These four captions start empty; open fills them from the data.
    label("Label2", {}, {TOP.x() - GAP, TOP.y()}, Qt::AlignRight | Qt::AlignVCenter);
    label("Label3", {}, {CORNER.x() - GAP, CORNER.y()}, Qt::AlignRight | Qt::AlignVCenter);
    label("Label4", {}, {CORNER.x(), CORNER.y() + GAP}, Qt::AlignHCenter | Qt::AlignTop);
    label("Label5", {}, {RIGHT.x(), RIGHT.y() + GAP}, Qt::AlignHCenter | Qt::AlignTop);
    // The horizontal caption goes five gaps below the corner, clearing the numbers that hang one
    // gap below the axis.
    label("Label1", QStringLiteral("Ordered Observations"), {middle, CORNER.y() + 5 * GAP},
          Qt::AlignHCenter | Qt::AlignTop);

    auto* begin = new QPushButton(QStringLiteral("Begin"), this);
    begin->setObjectName(QStringLiteral("begin"));
    auto* ok = new QPushButton(QStringLiteral("Return"), this);
    ok->setObjectName(QStringLiteral("ok"));
    connect(begin, &QPushButton::clicked, this, &grapher::begin);
    connect(ok, &QPushButton::clicked, this, &grapher::goback);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(begin);
    buttons->addWidget(ok);
    buttons->addStretch(1);
    auto* box = new QVBoxLayout(this);
    box->addWidget(surface_, 1);
    box->addLayout(buttons);
    resize(900, 720);
}

void grapher::open() {
    // The window is maximized before it is presented, so it appears at full size.
    setWindowState(windowState() | Qt::WindowMaximized);
    windows::present(*this);
    const GraphLabels text = graphlabels(state_);
    const auto set = [this](const char* name, const std::string& caption) {
        findChild<QLabel*>(QString::fromLatin1(name))->setText(QString::fromStdString(caption));
    };
    set("Label2", text.top);
    set("Label3", text.bottom);
    set("Label4", text.first);
    set("Label5", text.last);
    set("Label7", text.title);
    // arrange runs only after every caption has its text.
    surface_->arrange();
}

void grapher::begin() {
    // The axes are read back from the surface's own lines so the plot matches them. fromresults
    // decides whether class breaks come back alongside the dots.
    const GraphGeometry plot = graphgeometry(state_, segmentof(*surface_, "Line1"),
                                             segmentof(*surface_, "Line2"), state_.fromresults);
    // Nothing in this method clears the surface first.
    for (const Point& dot : plot.dots)
        surface_->circle({dot.x, dot.y}, DOTRADIUS, DARKRED);
    for (const Segment& brk : plot.breaks)
        surface_->line({brk.x1, brk.y1}, {brk.x2, brk.y2}, DARKRED);
}

void grapher::goback() {
    hide();
    // The window to return to follows the same flag that Begin uses: the results window when
    // opened from there, otherwise the main window.
    if (state_.fromresults)
        nav_.showreporter();
    else
        nav_.showmain();
}

} // namespace morvik::ui
