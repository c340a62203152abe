#pragma once
// Reading a layer of a boundary file (anything GDAL's OGR reads: GeoJSON,
// TopoJSON, Shapefile, GeoPackage...) into plain drawing coordinates, with y
// growing upward. Nothing here keeps a file open between two calls.

#include "map/join.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace morvik {

struct MapPoint {
    double x = 0, y = 0;
    friend bool operator==(const MapPoint&, const MapPoint&) = default;
};

using Ring = std::vector<MapPoint>; // closed: the last point repeats the first

struct BoundingBox {
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    bool empty = true;
    void add(MapPoint p);
    void add(const BoundingBox& b);
};

struct BoundaryFeature {
    // A polygon layer: every outer and inner ring of every part, to be filled
    // by the even-odd rule. A point layer: its point or points.
    std::vector<Ring> rings;
    std::vector<MapPoint> points;
    BoundingBox box;
};

enum class LayerKind { Polygons, Points };

// How the layer's coordinates reach the drawing.
enum class Placement {
    AsItStands,         // projected coordinates
    NoCoordinateSystem, // none given, or longitude and latitude out of range
    EqualArea           // longitude and latitude, projected
};

struct BoundaryLayer {
    std::string name;
    LayerKind kind = LayerKind::Polygons;
    std::vector<BoundaryFeature> features;
    std::vector<TextColumn> fields; // every text field; texts[i] is features[i]'s
    BoundingBox box;
    Placement placement = Placement::AsItStands;
    std::string projection; // the PROJ definition drawn through, when EqualArea
    // A line per feature left out, in file order: which one and why.
    std::vector<std::string> skipped;
};

struct LayerInfo {
    std::string name;
    std::string geometry;       // OGR's name of the layer's geometry type
    std::int64_t features = -1; // -1 when the driver cannot count cheaply
};

struct LayerList {
    std::vector<LayerInfo> layers;
    std::string error; // empty when the file opened
};

// The layers of a file, in its order.
LayerList listlayers(const std::string& path);

struct LoadResult {
    BoundaryLayer layer;
    std::string error; // empty when the layer loaded; else layer is empty
};

// Reads layer `index` of the file. A feature with no geometry, an invalid
// one (a self-intersecting ring, say), one of the other kind or one that
// cannot be projected is left out and listed in skipped. Refused, with a
// message: a file GDAL cannot open, a missing layer, a layer with no
// polygons or points, one with no text field, one of which no feature is left.
LoadResult loadlayer(const std::string& path, std::size_t index);

} // namespace morvik
