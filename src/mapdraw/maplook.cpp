/*
 * Supplies the colour conversion and the "No data" style that the map painters share. paintnodata
 * picks its path by the paint engine: on a raster engine it fills with a texture tile that
 * nodatatexture builds in device pixels; on any other engine it fills plain grey and hatchlines
 * then draws the lines through a clip of the path, saving and restoring the painter around them.
 */
#include "mapdraw/maplook.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace morvik::mapdraw {

QColor qcolour(Rgb c) {
    return {c.r, c.g, c.b};
}

bool rasterdevice(QPainter& p) {
    return p.paintEngine() != nullptr && p.paintEngine()->type() == QPaintEngine::Raster;
}

QBrush nodatatexture(double pxperpt) {
    // The tile side is the hatch step in pixels, at least 3: HATCHSTEP 4.5 at 2 pixels per point
    // gives 9.
    const int n = std::max(3, static_cast<int>(std::lround(look::HATCHSTEP * pxperpt)));
    QImage tile(n, n, QImage::Format_RGB32);
    tile.fill(qcolour(NODATA_FILL));
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(look::HATCHCOLOUR, look::HATCHLINE * pxperpt));
    // Through the tile's corners at (0, 0), across it, and at (n, n).
    for (const int k : {0, n, 2 * n})
        p.drawLine(QPointF(k - n - 1, n + 1), QPointF(k + 1, -1));
    return QBrush(tile);
}

namespace {

void hatchlines(QPainter& p, const QPainterPath& devicepath, double pxperpt) {
    const QRectF r = devicepath.boundingRect();
    const double step = look::HATCHSTEP * pxperpt;
    p.save();
    p.setClipPath(devicepath, Qt::IntersectClip);
    p.setPen(QPen(look::HATCHCOLOUR, look::HATCHLINE * pxperpt));
    const double h = r.height();
    // Each line runs from (c, bottom) to (c + h, top), so x + y along it equals c + bottom, a
    // multiple of step here; e.g. left 10, bottom 20, h 5, step 4 gives c = 4, which is no more
    // than left - h, so no crossing line is missed.
    const double first = std::floor((r.left() + r.bottom() - h) / step) * step - r.bottom();
    for (double c = first; c <= r.right(); c += step)
        p.drawLine(QPointF(c, r.bottom()), QPointF(c + h, r.top()));
    p.restore();
}

} // namespace

void paintnodata(QPainter& p, const QPainterPath& devicepath, double pxperpt) {
    if (rasterdevice(p)) {
        p.fillPath(devicepath, nodatatexture(pxperpt));
        return;
    }
    p.fillPath(devicepath, qcolour(NODATA_FILL));
    hatchlines(p, devicepath, pxperpt);
}

} // namespace morvik::mapdraw
