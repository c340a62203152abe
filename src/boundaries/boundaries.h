#pragma once
// Reading a layer of a boundary file into plain drawing coordinates, with y
// growing upward, reading its attributes, and writing it back with a classing.
// Nothing here keeps a file open between two calls.
//
// Only a plain file on disk is read, by the vector drivers BOUNDARY_DRIVERS
// name, and nothing beside it but a shapefile's own sidecars (.shx, .dbf,
// .prj, .cpg): GDAL's virtual paths, connection strings and URLs are refused,
// and GDAL is kept off the network.

#include "import/table.h"
#include "map/join.h"
#include "output/results.h"
#include "state/textfile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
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
    std::size_t row = 0; // the feature's row in readattributes' table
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

// GDAL's names of the drivers a boundary file is read with.
inline constexpr std::array<const char*, 7> BOUNDARY_DRIVERS{
    "GeoJSON", "TopoJSON", "ESRI Shapefile", "GPKG", "FlatGeobuf", "KML", "GML"};

// The file name suffixes those drivers' files carry, for file dialogs.
inline constexpr std::array<const char*, 8> BOUNDARY_SUFFIXES{"geojson", "json", "topojson", "shp",
                                                              "gpkg",    "fgb",  "kml",      "gml"};

struct LoadResult {
    BoundaryLayer layer;
    std::string error; // empty when the layer loaded; else layer is empty
};

// Told how far a load has come (0 to 1) at least every 50 ms or so of its
// work; answering false cancels it.
using LoadProgress = std::function<bool(double fraction)>;
inline constexpr const char* LOAD_CANCELLED = "Cancelled.";

// The layers of a file, in its order. Opening a big GeoJSON file reads all
// of it, so this too reports and may be cancelled, as loadlayer.
LayerList listlayers(const std::string& path, const LoadProgress& progress = {});

// Reads layer `index` of the file. A feature with no geometry, an invalid
// one (a self-intersecting ring, say), one of the other kind, one that
// cannot be projected or whose coordinates are too far out to draw is left
// out and listed in skipped. Refused, with a message: a file GDAL cannot
// open, a missing layer, a layer with no polygons or points, one with no text
// field, one of which no feature is left. A cancelled load gives
// LOAD_CANCELLED within a second, having kept nothing. Safe to call from any
// thread.
LoadResult loadlayer(const std::string& path, std::size_t index, const LoadProgress& progress = {});

// The fields of layer `index`, one row per feature in the layer's order,
// `lines` its position from 1; a null is "". String fields are Text,
// integers Integer, reals Real (written as the shortest text that reads back
// as the same double); any other field is Text.
TableRead readattributes(const std::string& path, std::size_t index);

// A feature's classing as written into a layer: no value gives nulls.
struct FeatureClassing {
    bool hasvalue = false;
    double value = 0;
    int cls = 0;
    std::string colour; // "#rrggbb"; empty, and cls 0, for none
};

// Field names added to the written layer.
inline constexpr const char* LAYER_VALUE_FIELD = "value";
inline constexpr const char* LAYER_CLASS_FIELD = "class";
inline constexpr const char* LAYER_COLOUR_FIELD = "colour";

// The GeoPackage writelayer would write, as bytes, for a caller that puts
// several files in place together. "" when made, else why not.
std::string layerpackage(const std::string& source, std::size_t index,
                         const std::vector<FeatureClassing>& rows, std::string& bytes);

// Writes a GeoPackage at target holding every feature of layer `index` of
// source, in its own coordinate system, with its own fields and value,
// class and colour added; rows[i] belongs to readattributes' row i. Written
// whole or not at all, with writefileatomic's refusals. "" when written,
// else why not. make is layerpackage, or the boundary module's entry to it.
// Inline, so that the module, which makes packages but saves none, does not
// take in the program's save.
using LayerPackager =
    std::function<std::string(const std::string& source, std::size_t index,
                              const std::vector<FeatureClassing>& rows, std::string& bytes)>;
inline std::string savelayer(const LayerPackager& make, const std::string& source,
                             std::size_t index, const std::vector<FeatureClassing>& rows,
                             const std::string& target) {
    if (target.empty()) return std::string(SAVE_EMPTY_PATH);
    std::string bytes;
    if (std::string error = make(source, index, rows, bytes); !error.empty()) return error;
    if (!writefileatomic(target, bytes)) return target + ": " + std::string(SAVE_FAILED);
    return "";
}
inline std::string writelayer(const std::string& source, std::size_t index,
                              const std::vector<FeatureClassing>& rows, const std::string& target) {
    return savelayer(&layerpackage, source, index, rows, target);
}

} // namespace morvik
