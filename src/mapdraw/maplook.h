#pragma once
// The look that the features and the legend share, on every output: the
// fixed measures, the outline and hatching colours, and the "No data" style.

#include "map/colours.h"

#include <QBrush>
#include <QColor>

class QPainter;
class QPainterPath;

namespace morvik::mapdraw {

QColor qcolour(Rgb c);

// The drawing's fixed measures, in points.
namespace look {
inline constexpr double MARGIN = 12;
inline constexpr double GAP = 18;        // between the map and the legend
inline constexpr double OUTLINE = 0.4;   // feature outlines
inline constexpr double SPOT = 3;        // radius of a point feature's circle
inline constexpr double HATCHSTEP = 4.5; // between the "No data" hatch lines
inline constexpr double HATCHLINE = 0.6; // their width
inline constexpr double EXPORTWIDTH = 720;
inline const QColor OUTLINECOLOUR(96, 96, 96);
inline const QColor HATCHCOLOUR(150, 150, 150);
} // namespace look

// The "No data" style: light grey under thin lines rising to the right, on
// which x + y is a multiple of the step, so that neighbours' hatching lines
// up. On a raster device (the screen, an image) it is one texture brush in
// the device's pixels, as fast as a plain fill; on a vector device (PDF, a
// printer) the lines are drawn through a clip.
bool rasterdevice(QPainter& p);
QBrush nodatatexture(double pxperpt);
// Fills a path given in the device's pixels in the "No data" style.
void paintnodata(QPainter& p, const QPainterPath& devicepath, double pxperpt);

} // namespace morvik::mapdraw
