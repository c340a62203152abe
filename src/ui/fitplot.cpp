/*
 * Paints a line chart of the compared columns against the number of classes, scaled from
 * fractional plot points to whatever pixel area the widget has. paintEvent always draws the axes
 * from the stored ticks. Only when x ticks exist does it add the threshold line, then the lines
 * with their dots and mark, then the legend, so each later layer sits on top. area and topixels
 * are recomputed from the current font and size on every call, so a resize needs no bookkeeping.
 * setplot replaces the whole plot and schedules a repaint.
 */
#include "ui/fitplot.h"

#include "ui/widgets.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace morvik::ui {

namespace {

// Told apart by colour-blind readers too (Okabe and Ito's palette).
const QColor LINECOLOURS[COMPAREDCOLUMNS] = {QColor(0xE6, 0x9F, 0x00), QColor(0x56, 0xB4, 0xE9),
                                             QColor(0x00, 0x9E, 0x73), QColor(0x00, 0x72, 0xB2)};
const QColor TARGETCOLOUR(0xD5, 0x5E, 0x00);
constexpr int TICK = 4;
constexpr int GAP = 6;

// The plot and its legend draw each line with the same pen.
QPen linepen(int column) {
    // The column at MINVARCOLUMN gets a 2.5-pixel pen and the others 1.5, so it stands out in both
    // the plot and the legend.
    return QPen(LINECOLOURS[column], column == MINVARCOLUMN ? 2.5 : 1.5);
}
QPen targetpen() {
    return QPen(TARGETCOLOUR, 1.5, Qt::DashLine);
}

} // namespace

FitPlot::FitPlot(QWidget* parent) : QWidget(parent) {
    setMinimumSize(360, 300);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void FitPlot::setplot(ComparisonPlot plot) {
    plot_ = std::move(plot);
    update();
}

QColor FitPlot::linecolour(int column) {
    // No range check is made here: column must be from 0 to COMPAREDCOLUMNS - 1.
    return LINECOLOURS[column];
}

// Room on the left for the fit's tick texts and caption, below for the
// numbers of classes and their caption.
QRectF FitPlot::area() const {
    const QFontMetrics m(font());
    const double left = m.horizontalAdvance(QStringLiteral("0.0")) + m.height() + TICK + 3 * GAP;
    const double bottom = 2 * m.height() + TICK + 2 * GAP;
    // The top is lowered by half a line so the highest tick text is not cut off. The right edge
    // leaves half the width of "15" for the last x tick text.
    return QRectF(QPointF(left, GAP + m.height() / 2.0),
                  QPointF(width() - 2 * GAP - m.horizontalAdvance(QStringLiteral("15")) / 2.0,
                          height() - bottom));
}

QPointF FitPlot::topixels(const PlotPoint& p) const {
    const QRectF a = area();
    // x and y scale the area's width and height from its left and bottom edges, so 0 to 1 spans
    // the area. In an area 300 by 240 with left 56 and bottom 252, the point (0.5, 0.25) lands at
    // (206, 192).
    return {a.left() + p.x * a.width(), a.bottom() - p.y * a.height()};
}

void FitPlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    drawaxes(p);
    // Without x ticks there is nothing to plot, so an empty plot shows only bare axes.
    if (plot_.xticks.empty()) return;
    drawtarget(p);
    drawlines(p);
    drawlegend(p);
}

void FitPlot::drawaxes(QPainter& p) const {
    const QRectF a = area();
    const QFontMetrics m(font());
    p.setPen(palette().color(QPalette::Mid));
    // Grid lines come first in the muted colour, so the axes and ticks drawn next lie over them.
    for (const PlotTick& t : plot_.yticks) {
        const double y = topixels({0, t.at}).y();
        p.drawLine(QPointF(a.left(), y), QPointF(a.right(), y));
    }
    p.setPen(palette().color(QPalette::Text));
    p.drawLine(a.bottomLeft(), a.topLeft());
    p.drawLine(a.bottomLeft(), a.bottomRight());
    for (const PlotTick& t : plot_.yticks) {
        const QPointF at = topixels({0, t.at});
        p.drawLine(at, at - QPointF(TICK, 0));
        const QString text = qtext(t.text);
        // Each tick text is right-aligned to end one gap left of its tick, and lowered by half the
        // ascent to centre on it.
        p.drawText(
            QPointF(at.x() - TICK - GAP - m.horizontalAdvance(text), at.y() + m.ascent() / 2.0),
            text);
    }
    for (const PlotTick& t : plot_.xticks) {
        const QPointF at = topixels({t.at, 0});
        p.drawLine(at, at + QPointF(0, TICK));
        const QString text = qtext(t.text);
        p.drawText(QPointF(at.x() - m.horizontalAdvance(text) / 2.0, at.y() + TICK + m.ascent()),
                   text);
    }
    const QString along = QStringLiteral("Number of classes");
    // The x caption goes one line below the tick numbers.
    p.drawText(QPointF(a.center().x() - m.horizontalAdvance(along) / 2.0,
                       a.bottom() + TICK + GAP + m.height() + m.ascent()),
               along);
    const QString up = qtext(plot_.yname);
    p.save();
    // After turning by -90 degrees the text runs upward from the origin. Moving the origin down by
    // half the text width centres the caption on the area, with its baseline one gap plus one
    // ascent from the left edge.
    p.translate(GAP + m.ascent(), a.center().y() + m.horizontalAdvance(up) / 2.0);
    p.rotate(-90);
    p.drawText(QPointF(0, 0), up);
    p.restore();
}

void FitPlot::drawtarget(QPainter& p) const {
    const QRectF a = area();
    const double y = topixels({0, plot_.target}).y();
    p.setPen(targetpen());
    p.drawLine(QPointF(a.left(), y), QPointF(a.right(), y));
}

void FitPlot::drawlines(QPainter& p) const {
    for (int m = 0; m < COMPAREDCOLUMNS; ++m) {
        const auto& line = plot_.lines[static_cast<std::size_t>(m)];
        p.setPen(linepen(m));
        // The brush fills each dot in its line's colour. It is reset before the path is drawn, or
        // the polyline would be filled as a shape.
        p.setBrush(LINECOLOURS[m]);
        QPainterPath path;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const QPointF at = topixels(line[i]);
            if (i == 0)
                path.moveTo(at);
            else
                path.lineTo(at);
            p.drawEllipse(at, 2.5, 2.5);
        }
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    if (!plot_.marked) return;
    // The mark is a ring of radius 7 in the threshold colour, drawn over every line.
    p.setPen(QPen(TARGETCOLOUR, 2));
    p.drawEllipse(topixels(plot_.mark), 7, 7);
}

// In the lower right corner, where fits that grow with the number of
// classes leave room.
void FitPlot::drawlegend(QPainter& p) const {
    const QRectF a = area();
    const QFontMetrics m(font());
    int widest = m.horizontalAdvance(QStringLiteral("Threshold"));
    for (int c = 0; c < COMPAREDCOLUMNS; ++c)
        widest = std::max(widest, m.horizontalAdvance(qtext(comparedname(c))));
    const double swatch = 2.0 * m.height();
    const double rows = COMPAREDCOLUMNS + 1;
    // The box ends one gap inside the area's right and bottom edges. Its left is right − widest −
    // swatch − 3 gaps, and its width is widest + swatch + 2 gaps.
    const QRectF box(a.right() - widest - swatch - 3 * GAP,
                     a.bottom() - rows * m.height() - 3 * GAP, widest + swatch + 2 * GAP,
                     rows * m.height() + 2 * GAP);
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(palette().color(QPalette::Base));
    p.drawRect(box);
    for (int r = 0; r < rows; ++r) {
        // This is the middle of each row. The row after the compared columns is the threshold,
        // which gets the dashed pen.
        const double y = box.top() + GAP + (r + 0.5) * m.height();
        const bool target = r == COMPAREDCOLUMNS;
        p.setPen(target ? targetpen() : linepen(r));
        // The swatch line is swatch − GAP pixels long, leaving one gap before the name.
        p.drawLine(QPointF(box.left() + GAP, y), QPointF(box.left() + GAP + swatch - GAP, y));
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QPointF(box.left() + GAP + swatch, y + m.ascent() / 2.0 - 1),
                   target ? QStringLiteral("Threshold") : qtext(comparedname(r)));
    }
}

} // namespace morvik::ui
