/*
 * Reads boundary files through GDAL for the module's entry functions. loadlayer opens the file,
 * keeps only the layer's string fields and reads every feature into a RawFeature. convert then
 * picks the layer kind and the projection, adds each drawable feature and records why the others
 * were skipped. Progress runs in three shares (open, read, convert), with cancellation checked
 * between them. listlayers only names the layers, and readattributes reads every field of every
 * feature as text for the attribute table.
 */
#include "boundaries/boundaries.h"

#include "boundaries/guard.h"
#include "boundaries/ogrshapes.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <charconv>
#include <cmath>
#include <optional>

namespace morvik {

namespace {

// Opening takes 0..0.4 of the bar, reading features 0.4..0.7, and converting 0.7..1.
constexpr double OPENED = 0.4, READ = 0.7; // the shares of a load's stages

// A feature as read, before it is checked, projected and converted.
struct RawFeature {
    std::unique_ptr<OGRGeometry> geometry;
    std::vector<std::string> texts;
    std::size_t number; // 1-based, in file order
};

// Only OFTString fields are kept. Indices and columns are pushed together, so a feature's texts[c]
// belongs to columns[c].
std::vector<int> textfields(OGRLayer& layer, std::vector<TextColumn>& columns) {
    std::vector<int> indices;
    OGRFeatureDefn* defn = layer.GetLayerDefn();
    for (int i = 0; i < defn->GetFieldCount(); ++i) {
        const OGRFieldDefn* field = defn->GetFieldDefn(i);
        if (field->GetType() != OFTString) continue;
        indices.push_back(i);
        columns.push_back({field->GetNameRef(), {}});
    }
    return indices;
}

std::vector<RawFeature> readfeatures(OGRLayer& layer, const std::vector<int>& fields,
                                     GuardedRead& read) {
    std::vector<RawFeature> out;
    // With force FALSE, GDAL may return -1 when the count is not cheap to know; then nothing is
    // reserved and every report is 0.
    const double count = static_cast<double>(layer.GetFeatureCount(FALSE));
    // Reserved, so that no late reallocation stalls the reports.
    if (count > 0) out.reserve(static_cast<std::size_t>(count));
    layer.ResetReading();
    for (auto& feature : layer) {
        // A false report means the read was cancelled. The features read so far are returned, and
        // the caller checks cancelled().
        if (!read.report(count > 0 ? static_cast<double>(out.size()) / count : 0)) break;
        // StealGeometry hands the geometry over and leaves the OGR feature without it. number is
        // 1-based: the third feature read gets 3.
        RawFeature raw{std::unique_ptr<OGRGeometry>(feature->StealGeometry()), {}, out.size() + 1};
        for (int i : fields)
            raw.texts.emplace_back(feature->IsFieldSetAndNotNull(i) ? feature->GetFieldAsString(i)
                                                                    : "");
        out.push_back(std::move(raw));
    }
    return out;
}

// Polygons when any feature has one, else points when any has one.
std::optional<LayerKind> kindof(const std::vector<RawFeature>& features) {
    bool points = false;
    for (const RawFeature& f : features) {
        const Shape s = shapeof(f.geometry.get());
        // One polygon decides the kind: a layer with 99 points and 1 polygon is a polygon layer,
        // and its points are later skipped.
        if (s == Shape::Polygonal) return LayerKind::Polygons;
        points = points || s == Shape::Punctal;
    }
    if (points) return LayerKind::Points;
    return std::nullopt;
}

// Beyond this the drawing's sums and products of coordinates overflow: a
// feature out there (near 1e308, say) would blank the whole map.
constexpr double FARTHEST = 1e150;

bool drawable(const BoundingBox& b) {
    // NaN and infinities fail isfinite, so they are refused along with huge values.
    const auto near = [](double v) { return std::isfinite(v) && std::fabs(v) <= FARTHEST; };
    return !b.empty && near(b.xmin) && near(b.ymin) && near(b.xmax) && near(b.ymax);
}

BoundingBox extentof(const std::vector<RawFeature>& features, LayerKind kind) {
    const Shape wanted = kind == LayerKind::Polygons ? Shape::Polygonal : Shape::Punctal;
    BoundingBox box;
    for (const RawFeature& f : features) {
        if (shapeof(f.geometry.get()) != wanted) continue;
        const BoundingBox e = envelopeof(*f.geometry);
        // Features of the other shape and undrawable envelopes are left out, so one stray far
        // point cannot stretch the extent the projection is centred on.
        if (drawable(e)) box.add(e);
    }
    return box;
}

// "Feature 12 (48, Texas)": its place in the file and its texts.
std::string featurename(const RawFeature& f) {
    std::string texts;
    for (const std::string& t : f.texts)
        if (!t.empty()) texts += (texts.empty() ? "" : ", ") + t;
    return "Feature " + std::to_string(f.number) + (texts.empty() ? "" : " (" + texts + ")");
}

// Why a feature cannot be drawn in a layer of this kind, or empty.
std::string unusable(OGRGeometry* g, LayerKind kind, const Projector& projector) {
    const Shape s = shapeof(g);
    if (s == Shape::Empty) return "no geometry";
    if (kind == LayerKind::Polygons && s != Shape::Polygonal) return "not a polygon";
    if (kind == LayerKind::Points && s != Shape::Punctal) return "not a point";
    if (kind == LayerKind::Polygons) {
        // Validity is tested before projection, on the coordinates as read.
        const std::string reason = invalidreason(*g);
        if (!reason.empty()) return "invalid geometry (" + reason + ")";
    }
    // transform changes the geometry in place, so addfeature later copies the projected
    // coordinates.
    if (projector.transform && g->transform(projector.transform.get()) != OGRERR_NONE)
        return "cannot be projected";
    return "";
}

// Adds the feature, or says why it cannot be drawn.
std::string addfeature(BoundaryLayer& layer, const RawFeature& raw) {
    BoundaryFeature f = layer.kind == LayerKind::Polygons ? polygonfeature(*raw.geometry)
                                                          : pointfeature(*raw.geometry);
    // The box is checked after projection, so a point that projects far out is refused here.
    if (!drawable(f.box)) return "coordinates out of range";
    // row is 0-based: feature 12 in the file goes in row 11.
    f.row = raw.number - 1;
    layer.box.add(f.box);
    layer.features.push_back(std::move(f));
    // Texts are added only for features that are kept, so fields[c].texts[k] stays with
    // features[k].
    for (std::size_t c = 0; c < layer.fields.size(); ++c)
        layer.fields[c].texts.push_back(raw.texts[c]);
    return "";
}

LoadResult refused(std::string message) {
    return {{}, std::move(message)};
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

LoadResult convert(BoundaryLayer layer, std::vector<RawFeature>& raws,
                   const OGRSpatialReference* srs, GuardedRead& read) {
    const std::optional<LayerKind> kind = kindof(raws);
    // An empty layer also ends here, because kindof finds nothing in it.
    if (!kind) return refused("The layer " + quoted(layer.name) + " holds no polygons or points.");
    layer.kind = *kind;
    const Projector projector = projectorfor(srs, extentof(raws, *kind));
    // EqualArea without a transform means creating the transformation failed in projectorfor.
    if (projector.placement == Placement::EqualArea && !projector.transform)
        return refused("The layer " + quoted(layer.name) + " cannot be projected.");
    layer.placement = projector.placement;
    layer.projection = projector.definition;
    layer.features.reserve(raws.size());
    for (TextColumn& c : layer.fields)
        c.texts.reserve(raws.size());
    for (RawFeature& raw : raws) {
        // Progress is the share of features converted: feature 50 of 200 reports 0.25 of the last
        // stage.
        if (!read.report(static_cast<double>(raw.number) / static_cast<double>(raws.size())))
            return refused(LOAD_CANCELLED);
        std::string why = unusable(raw.geometry.get(), *kind, projector);
        if (why.empty()) why = addfeature(layer, raw);
        // Each feature is either added or listed here with its name and reason.
        if (!why.empty()) layer.skipped.push_back(featurename(raw) + ": " + why + ".");
    }
    // Reaching this point needs at least one feature, since kindof found one, so every feature is
    // in skipped and front() exists.
    if (layer.features.empty())
        return refused("No feature of the layer " + quoted(layer.name) +
                       " can be drawn; the first: " + layer.skipped.front());
    return {std::move(layer), ""};
}

ColumnKind kindoffield(OGRFieldType t) {
    switch (t) {
    case OFTInteger:
    case OFTInteger64:
        return ColumnKind::Integer;
    case OFTReal:
        return ColumnKind::Real;
    default:
        return ColumnKind::Text;
    }
}

// The shortest text that reads back as the same double.
std::string realtext(double v) {
    // 32 characters hold any shortest double text. For example, 0.1 gives "0.1", not a long
    // decimal expansion.
    std::array<char, 32> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v).ptr;
    return std::string(buffer.data(), end);
}

std::string celltext(OGRFeature& feature, int i, ColumnKind kind) {
    if (!feature.IsFieldSetAndNotNull(i)) return "";
    switch (kind) {
    case ColumnKind::Integer:
        // Integers of either width go through the 64-bit getter so that large values are not cut.
        return std::to_string(feature.GetFieldAsInteger64(i));
    case ColumnKind::Real:
        return realtext(feature.GetFieldAsDouble(i));
    default:
        return feature.GetFieldAsString(i);
    }
}

} // namespace

LayerList listlayers(const std::string& path, const LoadProgress& progress) {
    const QuietGdal quiet;
    // The path is checked before GDAL is touched; a refusal ends here with its reason.
    if (std::string why = refusedpath(path); !why.empty()) return {{}, std::move(why)};
    GuardedRead read(path, progress);
    // Listing is a single stage that fills the whole bar.
    read.stage(0, 1);
    const GDALDatasetUniquePtr ds = openboundary(read);
    // Cancellation is checked before a null dataset, so a cancelled open is reported as cancelled
    // rather than as unreadable.
    if (read.cancelled()) return {{}, LOAD_CANCELLED};
    if (!ds) return {{}, cannotopen(path, read)};
    LayerList list;
    for (OGRLayer* layer : ds->GetLayers())
        list.layers.push_back({layer->GetName(), OGRGeometryTypeToName(layer->GetGeomType()),
                               layer->GetFeatureCount(FALSE)});
    if (list.layers.empty()) list.error = "The file " + quoted(path) + " holds no layer.";
    return list;
}

LoadResult loadlayer(const std::string& path, std::size_t index, const LoadProgress& progress) {
    const QuietGdal quiet;
    if (std::string why = refusedpath(path); !why.empty()) return refused(std::move(why));
    GuardedRead read(path, progress);
    read.stage(0, OPENED);
    const GDALDatasetUniquePtr ds = openboundary(read);
    if (read.cancelled()) return refused(LOAD_CANCELLED);
    if (!ds) return refused(cannotopen(path, read));
    std::string error;
    OGRLayer* layer = layerof(*ds, path, index, error);
    if (layer == nullptr) return refused(error);
    BoundaryLayer out;
    out.name = layer->GetName();
    const std::vector<int> fields = textfields(*layer, out.fields);
    // A layer without a text field cannot be joined by, so it is refused before its features are
    // read.
    if (fields.empty())
        return refused("The layer " + quoted(out.name) + " has no text field to join by.");
    read.stage(OPENED, READ);
    std::vector<RawFeature> raws = readfeatures(*layer, fields, read);
    if (read.cancelled()) return refused(LOAD_CANCELLED);
    read.stage(READ, 1);
    // The spatial reference belongs to the layer of ds, which lives until convert returns.
    return convert(std::move(out), raws, layer->GetSpatialRef(), read);
}

TableRead readattributes(const std::string& path, std::size_t index) {
    const QuietGdal quiet;
    TableRead out;
    out.table.source = path;
    // refusedpath's reason goes straight into the result, and the table still names its source.
    if (out.error = refusedpath(path); !out.error.empty()) return out;
    const GuardedRead read(path, {});
    const GDALDatasetUniquePtr ds = openboundary(read);
    if (!ds) {
        out.error = cannotopen(path, read);
        return out;
    }
    OGRLayer* layer = layerof(*ds, path, index, out.error);
    if (layer == nullptr) return out;
    OGRFeatureDefn* defn = layer->GetLayerDefn();
    Table& t = out.table;
    // All fields are taken here, not only text ones; column c is field c, which the celltext call
    // below relies on.
    for (int i = 0; i < defn->GetFieldCount(); ++i) {
        const OGRFieldDefn* field = defn->GetFieldDefn(i);
        t.columns.push_back({field->GetNameRef(), kindoffield(field->GetType()), {}});
    }
    layer->ResetReading();
    for (auto& feature : *layer) {
        for (std::size_t c = 0; c < t.columns.size(); ++c)
            t.columns[c].cells.push_back(
                celltext(*feature, static_cast<int>(c), t.columns[c].kind));
        // lines numbers the rows 1, 2, 3 and so on, in file order.
        t.lines.push_back(t.lines.size() + 1);
    }
    return out;
}

} // namespace morvik
