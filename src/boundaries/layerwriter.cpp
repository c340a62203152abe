// A boundary layer made into a GeoPackage with its classing added, in GDAL's
// memory file system; savelayer saves it as any other file of the program
// is, whole or not at all.

#include "boundaries/boundaries.h"

#include "boundaries/guard.h"
#include "output/results.h"

#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <atomic>
#include <string_view>

namespace morvik {

namespace {

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// A name in GDAL's memory file system that no other call uses.
std::string memoryname() {
    static std::atomic<unsigned> next{0};
    return "/vsimem/morvik-layer-" + std::to_string(next++) + ".gpkg";
}

// Removes the memory file, whatever became of it, when it goes.
struct MemoryFile {
    std::string name = memoryname();
    MemoryFile() = default;
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile() { VSIUnlink(name.c_str()); }
};

// The source layer's fields, then value, class and colour; "" or why not.
std::string makefields(OGRLayer& source, OGRLayer& out) {
    OGRFeatureDefn* defn = source.GetLayerDefn();
    for (const char* added : {LAYER_VALUE_FIELD, LAYER_CLASS_FIELD, LAYER_COLOUR_FIELD})
        if (defn->GetFieldIndex(added) >= 0)
            return "The layer " + quoted(source.GetName()) + " already has a field named " +
                   quoted(added) + ".";
    for (int i = 0; i < defn->GetFieldCount(); ++i)
        if (out.CreateField(defn->GetFieldDefn(i)) != OGRERR_NONE)
            return "The field " + quoted(defn->GetFieldDefn(i)->GetNameRef()) +
                   " cannot be written to a GeoPackage.";
    OGRFieldDefn value(LAYER_VALUE_FIELD, OFTReal);
    OGRFieldDefn cls(LAYER_CLASS_FIELD, OFTInteger);
    OGRFieldDefn colour(LAYER_COLOUR_FIELD, OFTString);
    colour.SetWidth(7);
    if (out.CreateField(&value) != OGRERR_NONE || out.CreateField(&cls) != OGRERR_NONE ||
        out.CreateField(&colour) != OGRERR_NONE)
        return "The classing's fields cannot be added to the GeoPackage.";
    return "";
}

void setclassing(OGRFeature& f, int first, const FeatureClassing& c) {
    if (!c.hasvalue) {
        for (int i = first; i < first + 3; ++i)
            f.SetFieldNull(i);
        return;
    }
    f.SetField(first, c.value);
    f.SetField(first + 1, c.cls);
    if (c.colour.empty())
        f.SetFieldNull(first + 2);
    else
        f.SetField(first + 2, c.colour.c_str());
}

// Every feature of source copied into out with its classing; "" or why not.
std::string copyfeatures(OGRLayer& source, OGRLayer& out,
                         const std::vector<FeatureClassing>& rows) {
    const int first = source.GetLayerDefn()->GetFieldCount();
    std::size_t row = 0;
    source.ResetReading();
    for (auto& feature : source) {
        if (row < rows.size()) {
            OGRFeature copy(out.GetLayerDefn());
            if (copy.SetFrom(feature.get(), TRUE) != OGRERR_NONE)
                return "Feature " + std::to_string(row + 1) + " cannot be copied.";
            copy.SetFID(OGRNullFID);
            setclassing(copy, first, rows[row]);
            if (out.CreateFeature(&copy) != OGRERR_NONE)
                return "Feature " + std::to_string(row + 1) + " cannot be written.";
        }
        ++row;
    }
    if (row != rows.size())
        return "The classing does not match the layer's " + std::to_string(row) +
               " features; the layer has changed since it was read.";
    return "";
}

// The GeoPackage built at memory; "" or why not.
std::string buildpackage(OGRLayer& source, const std::vector<FeatureClassing>& rows,
                         const std::string& memory) {
    GDALDriver* gpkg = GetGDALDriverManager()->GetDriverByName("GPKG");
    if (gpkg == nullptr) return "GDAL cannot write GeoPackages here.";
    GDALDatasetUniquePtr ds(gpkg->Create(memory.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!ds) return "GDAL cannot make a GeoPackage: " + std::string(CPLGetLastErrorMsg());
    OGRLayer* out =
        ds->CreateLayer(source.GetName(), source.GetSpatialRef(), source.GetGeomType(), nullptr);
    if (out == nullptr) return "GDAL cannot make the layer: " + std::string(CPLGetLastErrorMsg());
    std::string error = makefields(source, *out);
    if (!error.empty()) return error;
    ds->StartTransaction();
    error = copyfeatures(source, *out, rows);
    if (!error.empty()) return error;
    if (ds->CommitTransaction() != OGRERR_NONE) return "GDAL cannot finish the GeoPackage.";
    ds.reset(); // closes it: the memory file is now the whole package
    return "";
}

} // namespace

std::string layerpackage(const std::string& source, std::size_t index,
                         const std::vector<FeatureClassing>& rows, std::string& bytes) {
    const QuietGdal quiet;
    if (std::string why = refusedpath(source); !why.empty()) return why;
    const MemoryFile memory;
    {
        const GuardedRead read(source, {});
        const GDALDatasetUniquePtr ds = openboundary(read);
        if (!ds) return cannotopen(source, read);
        std::string error;
        OGRLayer* layer = layerof(*ds, source, index, error);
        if (layer == nullptr) return error;
        error = buildpackage(*layer, rows, memory.name);
        if (!error.empty()) return error;
    }
    vsi_l_offset size = 0;
    const GByte* made = VSIGetMemFileBuffer(memory.name.c_str(), &size, FALSE);
    if (made == nullptr) return "GDAL made no GeoPackage.";
    bytes.assign(reinterpret_cast<const char*>(made), size);
    return "";
}

} // namespace morvik
