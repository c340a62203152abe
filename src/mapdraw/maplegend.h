#pragma once
// The legend of a map laid out in points, once for every output: painted on
// the screen, a printer or an image, and written into an SVG drawing.

#include "map/legend.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace morvik::mapdraw {

enum class LegendType { Title, Body, Heading, Note };

// The type of each kind of legend text, in points.
QFont legendfont(LegendType type);

// One line of text; box.top() + ascent is its baseline.
struct LegendText {
    QRectF box;
    QString text;
    LegendType type = LegendType::Body;
    bool right = false; // aligned to the box's right edge
    double ascent = 0;
};

struct LegendSwatch {
    QRectF box;
    QColor fill;
    bool nodata = false; // hatched
};

struct LegendPlan {
    QSizeF size;
    std::vector<LegendText> texts;
    std::vector<LegendSwatch> swatches;
};

// Every text and swatch of the legend, from its top left corner, in points.
// An empty legend (no classing) has no size.
LegendPlan planlegend(const Legend& legend);
QSizeF legendsize(const Legend& legend);

// pxperpt: the device's pixels per point; at is in the device's pixels.
void paintlegend(QPainter& p, const Legend& legend, QPointF at, double pxperpt);

// The legend's measures, in points.
namespace legendlook {
inline constexpr double SWATCHW = 18;
inline constexpr double SWATCHH = 11;
inline constexpr double ROWH = 15;
inline constexpr double COLGAP = 6;
inline constexpr double MAXWIDTH = 220;
inline constexpr double MINWIDTH = 120;
} // namespace legendlook

} // namespace morvik::mapdraw
