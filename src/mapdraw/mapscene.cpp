/*
 * Builds a MapScene from a boundary layer, colours it from a join and a palette, lays out a page
 * and paints it. The constructor turns each feature into a path or a list of spots with y negated.
 * setkeys, setclasses and setlegend then fill in each feature's key, class and fill, and the
 * legend. layoutpage fits the scene's bounds beside or under the legend, and paintpage paints the
 * features through that layout's transform and then the legend.
 */
#include "mapdraw/mapscene.h"

#include "mapdraw/maplegend.h"
#include "mapdraw/maplook.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace morvik::mapdraw {

namespace {

QPainterPath ringspath(const std::vector<Ring>& rings) {
    QPainterPath path;
    // Even-odd filling makes an inner ring a hole whatever the direction its points run.
    path.setFillRule(Qt::OddEvenFill);
    for (const Ring& ring : rings) {
        // Without this check front() would be read on an empty ring.
        if (ring.empty()) continue;
        path.moveTo(ring.front().x, -ring.front().y);
        for (std::size_t i = 1; i < ring.size(); ++i)
            path.lineTo(ring[i].x, -ring[i].y);
        path.closeSubpath();
    }
    return path;
}

std::vector<QPointF> spotsof(const std::vector<MapPoint>& points) {
    std::vector<QPointF> spots;
    spots.reserve(points.size());
    for (const MapPoint& p : points)
        spots.emplace_back(p.x, -p.y);
    return spots;
}

QRectF boxof(const BoundingBox& b) {
    // An empty layer gives a null rectangle, which fitscale treats as having neither width nor
    // height.
    if (b.empty) return {};
    return QRectF(QPointF(b.xmin, -b.ymax), QPointF(b.xmax, -b.ymin));
}

} // namespace

MapScene::MapScene(const BoundaryLayer& layer)
    : bounds_(boxof(layer.box)), points_(layer.kind == LayerKind::Points) {
    features_.reserve(layer.features.size());
    for (const BoundaryFeature& f : layer.features) {
        Feature shown;
        if (points_)
            shown.spots = spotsof(f.points);
        else
            shown.path = ringspath(f.rings);
        // Every feature starts grey, as "No data", until setclasses colours it.
        shown.fill = qcolour(NODATA_FILL);
        features_.push_back(std::move(shown));
    }
}

void MapScene::setkeys(std::vector<QString> keys) {
    for (std::size_t i = 0; i < features_.size(); ++i)
        features_[i].key = i < keys.size() ? std::move(keys[i]) : QString();
}

void MapScene::setclasses(std::span<const int> featureclass, std::span<const Rgb> colours) {
    for (std::size_t i = 0; i < features_.size(); ++i) {
        const int c = i < featureclass.size() ? featureclass[i] : 0;
        // Class c takes colours[c - 1]; with 3 colours, class 2 takes colours[1], while class 4, 0
        // or -1 becomes 0 and is filled grey.
        const bool coloured = c >= 1 && static_cast<std::size_t>(c) <= colours.size();
        features_[i].cls = coloured ? c : 0;
        features_[i].fill =
            qcolour(coloured ? colours[static_cast<std::size_t>(c - 1)] : NODATA_FILL);
    }
}

namespace {

// The scale that fits box into room. A box without width or height (one
// point, points on a line) is fitted by its other side, or drawn at scale 1.
double fitscale(const QRectF& box, QSizeF room) {
    const double sx = box.width() > 0 ? room.width() / box.width() : HUGE_VAL;
    const double sy = box.height() > 0 ? room.height() / box.height() : HUGE_VAL;
    const double scale = std::min(sx, sy);
    // Both sides missing leave HUGE_VAL, so the scale falls back to 1; the 1e-12 floor keeps the
    // scale positive when the legend leaves no room or less than none.
    return std::isfinite(scale) ? std::max(scale, 1e-12) : 1;
}

} // namespace

Palette mappalette(const AppState& s, const MapColours& c) {
    const ColourScheme* scheme = findscheme(c.scheme);
    // An empty palette makes setclasses turn every class into "No data".
    if (s.nclasses < 1 || scheme == nullptr) return {};
    // A centre is ignored unless the scheme is diverging.
    if (c.centre && scheme->kind == SchemeKind::Diverging)
        return centredcolours(*scheme, s, *c.centre, c.reverse);
    return schemecolours(*scheme, s.nclasses, c.reverse);
}

void setkeys(MapScene& scene, std::span<const std::string> texts) {
    std::vector<QString> keys;
    keys.reserve(texts.size());
    for (const std::string& t : texts)
        keys.push_back(QString::fromStdString(featurekey(t)));
    scene.setkeys(std::move(keys));
}

JoinResult joinscene(MapScene& scene, const AppState& s, std::span<const std::string> texts,
                     bool ignorecase) {
    setkeys(scene, texts);
    // The keys are set from the same texts that the join reads, so key(i) shows what feature i was
    // matched by.
    return joinobservations(s, texts, ignorecase);
}

Palette colourscene(MapScene& scene, const AppState& s, const JoinResult& join,
                    const MapColours& c) {
    Palette palette = mappalette(s, c);
    const std::vector<int> classes = featureclasses(join, s.obsclass);
    scene.setclasses(classes, palette.colours);
    // The legend is made from the same classes and palette that the fills came from.
    scene.setlegend(makelegend(s, classes, palette, c.round));
    return palette;
}

// The legend goes beside the map, or under it where that leaves the map
// larger (a page taller than the map's shape), and the two are centred.
PageLayout layoutpage(const MapScene& scene, const QRectF& page, double pxperpt) {
    // The legend's size in points is turned into device pixels, as the page is.
    const QSizeF legend = legendsize(scene.legend()) * pxperpt;
    const double margin = look::MARGIN * pxperpt;
    const double gap = look::GAP * pxperpt;
    const QRectF inner = page.adjusted(margin, margin, -margin, -margin);
    const QRectF b = scene.bounds();
    const double beside = fitscale(b, inner.size() - QSizeF(legend.width() + gap, 0));
    const double under = fitscale(b, inner.size() - QSizeF(0, legend.height() + gap));
    // Ties go beside. Example: inner 600 by 400 pixels, legend 100 by 80, gap 18, a 100 by 100
    // box: beside leaves 482 by 400, scale 4; under leaves 600 by 302, scale 3.02; so the legend
    // goes beside.
    const bool stacked = under > beside;
    const double scale = stacked ? under : beside;
    const QSizeF map = b.size() * scale;
    const QSizeF whole =
        stacked
            ? QSizeF(std::max(map.width(), legend.width()), map.height() + gap + legend.height())
            : QSizeF(map.width() + gap + legend.width(), std::max(map.height(), legend.height()));
    // The whole block is centred in inner; when it is larger than inner it is pinned to inner's
    // top left.
    const QPointF origin =
        inner.topLeft() + QPointF(std::max(0.0, inner.width() - whole.width()),
                                  std::max(0.0, inner.height() - whole.height())) /
                              2;
    PageLayout out;
    if (stacked) {
        out.map = QRectF(origin + QPointF((whole.width() - map.width()) / 2, 0), map);
        // Under the map the legend's right edge lines up with the map's, but the legend never
        // starts left of the block.
        out.legend =
            QPointF(std::max(origin.x(), out.map.right() - legend.width()), out.map.bottom() + gap);
    } else {
        out.map = QRectF(origin + QPointF(0, (whole.height() - map.height()) / 2), map);
        out.legend =
            QPointF(out.map.right() + gap, origin.y() + (whole.height() - legend.height()) / 2);
    }
    // A box of no size (one point) stands in the middle of its fitted room.
    out.todevice = QTransform::fromTranslate(-b.center().x(), -b.center().y()) *
                   QTransform::fromScale(scale, scale) *
                   QTransform::fromTranslate(out.map.center().x(), out.map.center().y());
    return out;
}

namespace {

QPen outlinepen(double pxperpt) {
    // Never thinner than half a pixel, or the outlines fade out on screen.
    QPen pen(look::OUTLINECOLOUR, std::max(0.5, look::OUTLINE * pxperpt));
    // A cosmetic pen keeps its width in device pixels under the world transform, so the map's
    // scale does not change the outline width.
    pen.setCosmetic(true);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// On a raster device every feature is filled and outlined in one call, the
// "No data" ones with the hatching texture held in the device's pixels. On a
// vector device those are hatched with lines, then outlined.
void paintpolygons(QPainter& p, const MapScene& scene, const QTransform& t, double pxperpt) {
    const QPen outline = outlinepen(pxperpt);
    const bool raster = rasterdevice(p);
    QBrush nodata = nodatatexture(pxperpt);
    // Under the world transform t the inverse brings the texture back to device pixels, so the
    // hatching lines up with the page across features.
    nodata.setTransform(t.inverted());
    p.setWorldTransform(t);
    p.setPen(outline);
    for (std::size_t i = 0; i < scene.size(); ++i) {
        const bool classed = scene.classof(i) != 0;
        if (classed || raster) {
            p.setBrush(classed ? QBrush(scene.fill(i)) : nodata);
            p.drawPath(scene.path(i));
            continue;
        }
        // paintnodata takes its path in device pixels, so the transform is dropped while it runs
        // and set again for the outline.
        p.resetTransform();
        paintnodata(p, t.map(scene.path(i)), pxperpt);
        p.setWorldTransform(t);
        p.strokePath(scene.path(i), outline);
    }
    // The legend is painted afterwards in device pixels, so no world transform may remain.
    p.resetTransform();
}

void paintpoints(QPainter& p, const MapScene& scene, const QTransform& t, double pxperpt) {
    const QPen outline = outlinepen(pxperpt);
    const double r = look::SPOT * pxperpt;
    for (std::size_t i = 0; i < scene.size(); ++i) {
        for (const QPointF& spot : scene.spots(i)) {
            QPainterPath circle;
            // Each spot is mapped to the device before the circle is made, so its radius stays
            // SPOT points at any map scale.
            circle.addEllipse(t.map(spot), r, r);
            if (scene.classof(i) == 0)
                paintnodata(p, circle, pxperpt);
            else
                p.fillPath(circle, scene.fill(i));
            p.strokePath(circle, outline);
        }
    }
}

} // namespace

void paintpage(QPainter& p, const MapScene& scene, const QRectF& page, double pxperpt) {
    p.fillRect(page, Qt::white);
    const PageLayout layout = layoutpage(scene, page, pxperpt);
    p.setRenderHint(QPainter::Antialiasing);
    if (scene.pointlayer())
        paintpoints(p, scene, layout.todevice, pxperpt);
    else
        paintpolygons(p, scene, layout.todevice, pxperpt);
    // The legend is painted last, over the features.
    paintlegend(p, scene.legend(), layout.legend, pxperpt);
}

QSizeF exportsize(const MapScene& scene) {
    const QSizeF legend = legendsize(scene.legend());
    const QRectF b = scene.bounds();
    // The room left for the map in points; with a legend 150 wide it is 720 - 24 - 18 - 150 = 528.
    const double width = look::EXPORTWIDTH - 2 * look::MARGIN - look::GAP - legend.width();
    // A tall layer is fitted by its height instead, one and a half pages wide.
    const double mapheight =
        std::min(b.width() > 0 ? width * b.height() / b.width() : width, 1.5 * look::EXPORTWIDTH);
    // Continuing that example, a box 100 wide and 200 high gives a map 1056 high, under the cap of
    // 1080, and a page 1080 high.
    return {look::EXPORTWIDTH, std::ceil(std::max(mapheight, legend.height()) + 2 * look::MARGIN)};
}

} // namespace morvik::mapdraw
