/*
 * Converts OGR geometries into the plain ring and point lists of BoundaryFeature, and picks how a
 * layer is placed on the map. shapeof classifies a geometry, looking into collections, so callers
 * can choose between polygonfeature and pointfeature. Both force a clone to a multi-geometry and
 * grow the feature's BoundingBox as they copy coordinates. projectorfor turns a geographic layer
 * whose extent fits the globe into a transform to an equal-area projection centred on that extent.
 */
#include "boundaries/ogrshapes.h"

#include <cpl_conv.h>
#include <cpl_error.h>

#include <algorithm>

namespace morvik {

namespace {

bool ispolygonal(OGRwkbGeometryType t) {
    // Subclass tests also catch curved and multi forms, such as MultiPolygon under MultiSurface.
    return OGR_GT_IsSubClassOf(t, wkbCurvePolygon) || OGR_GT_IsSubClassOf(t, wkbMultiSurface);
}

bool ispunctal(OGRwkbGeometryType t) {
    // Only flat types reach here, because shapeof flattens 3D and measured types first.
    return t == wkbPoint || t == wkbMultiPoint;
}

Shape collectionshape(const OGRGeometryCollection& c) {
    bool points = false;
    // One polygonal part makes the whole collection polygonal and ends the scan; otherwise any
    // point part makes it punctal. Nested collections recurse through shapeof.
    for (const OGRGeometry* part : c) {
        const Shape s = shapeof(part);
        if (s == Shape::Polygonal) return Shape::Polygonal;
        points = points || s == Shape::Punctal;
    }
    return points ? Shape::Punctal : Shape::Other;
}

Ring ringof(const OGRLinearRing& ring) {
    Ring r;
    r.reserve(static_cast<std::size_t>(ring.getNumPoints()));
    for (const OGRPoint& p : ring)
        r.push_back({p.getX(), p.getY()});
    return r;
}

std::unique_ptr<OGRGeometry> forced(const OGRGeometry& g, bool polygons) {
    // The clone is handed to the force call, which consumes it. The unique_ptr owns whatever
    // geometry comes back, so the caller's g is left untouched.
    OGRGeometry* copy = g.clone();
    return std::unique_ptr<OGRGeometry>(polygons ? OGRGeometryFactory::forceToMultiPolygon(copy)
                                                 : OGRGeometryFactory::forceToMultiPoint(copy));
}

// Coordinates that cannot be longitude and latitude, although the layer says
// so: GeoJSON is always read as WGS 84, even when it holds screen coordinates.
bool withinglobe(const BoundingBox& b) {
    // The slack lets coordinates a hair outside the range, such as 180.0000001 from rounding,
    // still count as longitude and latitude.
    constexpr double slack = 1e-6;
    return b.xmin >= -180 - slack && b.xmax <= 180 + slack && b.ymin >= -90 - slack &&
           b.ymax <= 90 + slack;
}

std::string proj4of(const OGRSpatialReference& srs) {
    char* text = nullptr;
    // exportToProj4 allocates the text with CPL's allocator, hence CPLFree; a null result gives an
    // empty definition.
    srs.exportToProj4(&text);
    std::string out = text ? text : "";
    CPLFree(text);
    return out;
}

} // namespace

void BoundingBox::add(MapPoint p) {
    // The first point sets all four limits. For example, adding (3,5) and then (1,7) gives x 1..3
    // and y 5..7.
    if (empty) {
        xmin = xmax = p.x;
        ymin = ymax = p.y;
        empty = false;
        return;
    }
    xmin = std::min(xmin, p.x);
    xmax = std::max(xmax, p.x);
    ymin = std::min(ymin, p.y);
    ymax = std::max(ymax, p.y);
}

void BoundingBox::add(const BoundingBox& b) {
    // Adding the two opposite corners covers the whole box; an empty box adds nothing.
    if (b.empty) return;
    add(MapPoint{b.xmin, b.ymin});
    add(MapPoint{b.xmax, b.ymax});
}

Shape shapeof(const OGRGeometry* g) {
    // Null and empty geometries both count as Empty, so callers need no separate null check.
    if (!g || g->IsEmpty()) return Shape::Empty;
    const OGRwkbGeometryType t = wkbFlatten(g->getGeometryType());
    if (ispolygonal(t)) return Shape::Polygonal;
    if (ispunctal(t)) return Shape::Punctal;
    if (t == wkbGeometryCollection) return collectionshape(*g->toGeometryCollection());
    return Shape::Other;
}

std::string invalidreason(const OGRGeometry& g) {
    if (!OGRGeometryFactory::haveGEOS()) return "";
    // Clears any earlier error so that the message read below is the one IsValid left; when
    // IsValid fails without a message, the generic text is used.
    CPLErrorReset();
    if (g.IsValid()) return "";
    const std::string reason = CPLGetLastErrorMsg();
    return reason.empty() ? "invalid geometry" : reason;
}

BoundaryFeature polygonfeature(const OGRGeometry& g) {
    BoundaryFeature f;
    const std::unique_ptr<OGRGeometry> multi = forced(g, true);
    // Every ring of every polygon, outer rings and holes alike, goes into f.rings in order, and
    // the box grows with each point.
    for (const OGRPolygon* polygon : *multi->toMultiPolygon())
        for (const OGRLinearRing* ring : *polygon) {
            f.rings.push_back(ringof(*ring));
            for (const MapPoint& p : f.rings.back())
                f.box.add(p);
        }
    return f;
}

BoundaryFeature pointfeature(const OGRGeometry& g) {
    BoundaryFeature f;
    const std::unique_ptr<OGRGeometry> multi = forced(g, false);
    for (const OGRPoint* p : *multi->toMultiPoint()) {
        // Empty members of a multipoint are skipped, so only real coordinates reach points and the
        // box.
        if (p->IsEmpty()) continue;
        f.points.push_back({p->getX(), p->getY()});
        f.box.add(f.points.back());
    }
    return f;
}

BoundingBox envelopeof(const OGRGeometry& g) {
    OGREnvelope e;
    g.getEnvelope(&e);
    BoundingBox b;
    b.add(MapPoint{e.MinX, e.MinY});
    b.add(MapPoint{e.MaxX, e.MaxY});
    return b;
}

Projector projectorfor(const OGRSpatialReference* srs, const BoundingBox& extent) {
    Projector p;
    // There are three cases. No system gives NoCoordinateSystem. A geographic system whose extent
    // leaves the globe, such as screen coordinates read from GeoJSON, also gives
    // NoCoordinateSystem. A projected system gives AsItStands and is drawn in its own units.
    if (!srs || !srs->IsGeographic() || !withinglobe(extent)) {
        p.placement =
            !srs || srs->IsGeographic() ? Placement::NoCoordinateSystem : Placement::AsItStands;
        return p;
    }
    OGRSpatialReference source(*srs);
    // Traditional GIS order keeps x as longitude and y as latitude on both sides, matching how the
    // extent was gathered.
    source.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    OGRSpatialReference target;
    target.CopyGeogCSFrom(&source);
    // The projection is centred on the middle of the extent: x -10..30 and y 40..60 give a centre
    // at latitude 50, longitude 10.
    target.SetLAEA((extent.ymin + extent.ymax) / 2, (extent.xmin + extent.xmax) / 2, 0, 0);
    target.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    // Creating the transformation can fail and leave transform null; convert refuses the layer in
    // that case.
    p.transform.reset(OGRCreateCoordinateTransformation(&source, &target));
    p.placement = Placement::EqualArea;
    p.definition = proj4of(target);
    return p;
}

} // namespace morvik
