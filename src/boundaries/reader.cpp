#include "boundaries/boundaries.h"

#include "boundaries/ogrshapes.h"

#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <mutex>
#include <optional>

namespace morvik {

namespace {

void registerdrivers() {
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

// Keeps GDAL's messages off the terminal while it lives; they come back to
// the user through the results instead.
class QuietGdal {
  public:
    QuietGdal() {
        CPLPushErrorHandler(CPLQuietErrorHandler);
        CPLErrorReset();
    }
    ~QuietGdal() { CPLPopErrorHandler(); }
    QuietGdal(const QuietGdal&) = delete;
    QuietGdal& operator=(const QuietGdal&) = delete;
};

std::string cannotopen(const std::string& path) {
    const std::string reason = CPLGetLastErrorMsg();
    return "GDAL cannot open \"" + path + "\" as a boundary file" +
           (reason.empty() ? "." : ": " + reason);
}

GDALDatasetUniquePtr openvector(const std::string& path) {
    registerdrivers();
    return GDALDatasetUniquePtr(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
}

// A feature as read, before it is checked, projected and converted.
struct RawFeature {
    std::unique_ptr<OGRGeometry> geometry;
    std::vector<std::string> texts;
    std::size_t number; // 1-based, in file order
};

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

std::vector<RawFeature> readfeatures(OGRLayer& layer, const std::vector<int>& fields) {
    std::vector<RawFeature> out;
    layer.ResetReading();
    for (auto& feature : layer) {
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
        if (s == Shape::Polygonal) return LayerKind::Polygons;
        points = points || s == Shape::Punctal;
    }
    if (points) return LayerKind::Points;
    return std::nullopt;
}

BoundingBox extentof(const std::vector<RawFeature>& features, LayerKind kind) {
    const Shape wanted = kind == LayerKind::Polygons ? Shape::Polygonal : Shape::Punctal;
    BoundingBox box;
    for (const RawFeature& f : features)
        if (shapeof(f.geometry.get()) == wanted) box.add(envelopeof(*f.geometry));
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
        const std::string reason = invalidreason(*g);
        if (!reason.empty()) return "invalid geometry (" + reason + ")";
    }
    if (projector.transform && g->transform(projector.transform.get()) != OGRERR_NONE)
        return "cannot be projected";
    return "";
}

void addfeature(BoundaryLayer& layer, const RawFeature& raw) {
    BoundaryFeature f = layer.kind == LayerKind::Polygons ? polygonfeature(*raw.geometry)
                                                          : pointfeature(*raw.geometry);
    layer.box.add(f.box);
    layer.features.push_back(std::move(f));
    for (std::size_t c = 0; c < layer.fields.size(); ++c)
        layer.fields[c].texts.push_back(raw.texts[c]);
}

LoadResult refused(std::string message) {
    return {{}, std::move(message)};
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

LoadResult convert(BoundaryLayer layer, std::vector<RawFeature>& raws,
                   const OGRSpatialReference* srs) {
    const std::optional<LayerKind> kind = kindof(raws);
    if (!kind) return refused("The layer " + quoted(layer.name) + " holds no polygons or points.");
    layer.kind = *kind;
    const Projector projector = projectorfor(srs, extentof(raws, *kind));
    if (projector.placement == Placement::EqualArea && !projector.transform)
        return refused("The layer " + quoted(layer.name) + " cannot be projected.");
    layer.placement = projector.placement;
    layer.projection = projector.definition;
    for (RawFeature& raw : raws) {
        const std::string why = unusable(raw.geometry.get(), *kind, projector);
        if (why.empty())
            addfeature(layer, raw);
        else
            layer.skipped.push_back(featurename(raw) + ": " + why + ".");
    }
    if (layer.features.empty())
        return refused("No feature of the layer " + quoted(layer.name) +
                       " can be drawn; the first: " + layer.skipped.front());
    return {std::move(layer), ""};
}

} // namespace

LayerList listlayers(const std::string& path) {
    const QuietGdal quiet;
    const GDALDatasetUniquePtr ds = openvector(path);
    if (!ds) return {{}, cannotopen(path)};
    LayerList list;
    for (OGRLayer* layer : ds->GetLayers())
        list.layers.push_back({layer->GetName(), OGRGeometryTypeToName(layer->GetGeomType()),
                               layer->GetFeatureCount(FALSE)});
    if (list.layers.empty()) list.error = "The file " + quoted(path) + " holds no layer.";
    return list;
}

LoadResult loadlayer(const std::string& path, std::size_t index) {
    const QuietGdal quiet;
    const GDALDatasetUniquePtr ds = openvector(path);
    if (!ds) return refused(cannotopen(path));
    if (index >= static_cast<std::size_t>(ds->GetLayerCount()))
        return refused("The file " + quoted(path) + " has no layer " + std::to_string(index + 1) +
                       ".");
    OGRLayer& layer = *ds->GetLayer(static_cast<int>(index));
    BoundaryLayer out;
    out.name = layer.GetName();
    const std::vector<int> fields = textfields(layer, out.fields);
    if (fields.empty())
        return refused("The layer " + quoted(out.name) + " has no text field to join by.");
    std::vector<RawFeature> raws = readfeatures(layer, fields);
    return convert(std::move(out), raws, layer.GetSpatialRef());
}

} // namespace morvik
