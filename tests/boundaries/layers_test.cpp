// A layer's attributes read as a table, the layer written back with a
// classing, and a load followed and cancelled.

#include "boundaries/boundaries.h"

#include "casename.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace morvik {
namespace {

using testing::HasSubstr;
using Texts = std::vector<std::string>;
namespace fs = std::filesystem;

std::string fixture(const std::string& name) {
    return std::string(MORVIK_BOUNDARYDATA) + "/" + name;
}

// Each case gets its own emptied folder, so the count of entries in the write-refusal test sees
// only what that case made.
fs::path scratch(const std::string& name) {
    const fs::path folder = fs::path(testing::TempDir()) / ("morvik_layers_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// On a missing name this records a failure and returns a static empty column, so the caller's
// comparisons fail instead of reading out of range.
const TableColumn& column(const Table& t, const std::string& name) {
    for (const TableColumn& c : t.columns)
        if (c.name == name) return c;
    ADD_FAILURE() << "no column " << name;
    static const TableColumn none;
    return none;
}

TEST(LayerAttributes, EveryFieldInOrderWithKindsNullsAndFeaturePositions) {
    const TableRead r = readattributes(fixture("attributes.geojson"), 0);
    ASSERT_EQ(r.error, "");
    const Table& t = r.table;
    EXPECT_EQ(t.source, fixture("attributes.geojson"));
    // All four fields come back in file order, with kinds taken from the field types.
    ASSERT_EQ(t.columns.size(), 4u);
    const std::vector<std::pair<std::string, ColumnKind>> expected{{"fips", ColumnKind::Text},
                                                                   {"name", ColumnKind::Text},
                                                                   {"births", ColumnKind::Integer},
                                                                   {"rate", ColumnKind::Real}};
    for (std::size_t c = 0; c < expected.size(); ++c) {
        EXPECT_EQ(t.columns[c].name, expected[c].first);
        EXPECT_EQ(t.columns[c].kind, expected[c].second) << expected[c].first;
    }
    // A feature without geometry still has its row; keys keep their zeros;
    // reals read back as the same double.
    EXPECT_EQ(t.columns[0].cells, (Texts{"01001", "01003", "01005"}));
    EXPECT_EQ(t.columns[1].cells, (Texts{"Autauga", "", "Barbour"}));
    EXPECT_EQ(t.columns[2].cells, (Texts{"1200", "", "-3"}));
    // Reals print as the shortest text that reads back as the same double, so 2.5e-07 and not a
    // padded fixed form.
    EXPECT_EQ(t.columns[3].cells, (Texts{"0.1", "2.5e-07", ""}));
    // Each row records its feature position in the file, counting from 1.
    EXPECT_EQ(t.lines, (std::vector<std::size_t>{1, 2, 3}));

    // Each drawn feature knows its row, past the one left out.
    const LoadResult loaded = loadlayer(fixture("attributes.geojson"), 0);
    ASSERT_EQ(loaded.error, "");
    ASSERT_EQ(loaded.layer.features.size(), 2u);
    EXPECT_EQ(loaded.layer.features[0].row, 0u);
    // row indexes the table from 0. The second drawn feature is row 2, because row 1 has no
    // geometry and is not drawn.
    EXPECT_EQ(loaded.layer.features[1].row, 2u);

    const TableRead missing = readattributes(fixture("attributes.geojson"), 1);
    EXPECT_EQ(missing.error, "The file \"" + fixture("attributes.geojson") + "\" has no layer 2.");
    // Index 1 is reported as layer 2, and the table is left with no rows.
    EXPECT_EQ(missing.table.rows(), 0u);
}

// There is one entry per feature, in feature order. A false first member means that feature is
// unclassed, and its value, class and colour cells come back empty.
const std::vector<FeatureClassing> CLASSING{
    {true, 12.5, 3, "#aabbcc"}, {false, 0, 0, ""}, {true, -0.25, 1, "#000000"}};

TEST(LayerWriting, GeoPackageHoldsTheLayerAndItsClassingInItsCoordinateSystem) {
    const fs::path target = scratch("written") / "classed.gpkg";
    // An empty result text means the write succeeded.
    ASSERT_EQ(writelayer(fixture("attributes.geojson"), 0, CLASSING, target.string()), "");

    // Read back through GDAL's own GeoPackage driver, not the reader's.
    GDALDatasetUniquePtr written(
        GDALDataset::Open(target.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    ASSERT_TRUE(written);
    EXPECT_STREQ(written->GetDriver()->GetDescription(), "GPKG");
    ASSERT_EQ(written->GetLayerCount(), 1);
    OGRLayer* layer = written->GetLayer(0);
    EXPECT_EQ(layer->GetFeatureCount(), 3);
    // The source's coordinate system carries over to the GeoPackage, checked through its authority
    // code.
    EXPECT_STREQ(layer->GetSpatialRef()->GetAuthorityCode(nullptr), "3857");
    std::vector<bool> geometry;
    for (auto& f : *layer)
        geometry.push_back(f->GetGeometryRef() != nullptr);
    // The feature without geometry is still written, with a null geometry, so rows keep their
    // positions.
    EXPECT_EQ(geometry, (std::vector<bool>{true, false, true}));

    const TableRead back = readattributes(target.string(), 0);
    ASSERT_EQ(back.error, "");
    Texts names;
    for (const TableColumn& c : back.table.columns)
        names.push_back(c.name);
    // The classing adds three columns after the source's own, in this order.
    EXPECT_EQ(names, (Texts{"fips", "name", "births", "rate", "value", "class", "colour"}));
    EXPECT_EQ(column(back.table, "fips").cells, (Texts{"01001", "01003", "01005"}));
    EXPECT_EQ(column(back.table, "births").cells, (Texts{"1200", "", "-3"}));
    EXPECT_EQ(column(back.table, "value").kind, ColumnKind::Real);
    EXPECT_EQ(column(back.table, "value").cells, (Texts{"12.5", "", "-0.25"}));
    EXPECT_EQ(column(back.table, "class").kind, ColumnKind::Integer);
    EXPECT_EQ(column(back.table, "class").cells, (Texts{"3", "", "1"}));
    EXPECT_EQ(column(back.table, "colour").cells, (Texts{"#aabbcc", "", "#000000"}));
}

struct WriteRefusal {
    std::string name;
    std::string source;
    std::vector<FeatureClassing> rows;
    // An empty target stays empty instead of being joined to the folder.
    std::string target; // in a fresh folder holding old.gpkg, "old" and "linked"
    std::string message;
};

class WriteRefusalTest : public testing::TestWithParam<WriteRefusal> {};

// Nothing is written and the file that was there stays as it was.
TEST_P(WriteRefusalTest, SaysWhyAndLeavesTheOldFile) {
    const WriteRefusal& c = GetParam();
    const fs::path folder = scratch(c.name);
    // The folder starts with four entries: a file, a directory, and a file with a second hard
    // link. The count at the end must stay four, so any leftover temporary file fails the test.
    std::ofstream(folder / "old.gpkg") << "the old file";
    fs::create_directory(folder / "old");
    std::ofstream(folder / "linked") << "the old file";
    fs::create_hard_link(folder / "linked", folder / "second-link");

    const std::string target = c.target.empty() ? "" : (folder / c.target).string();
    EXPECT_THAT(writelayer(c.source, 0, c.rows, target), HasSubstr(c.message));
    EXPECT_EQ(contents(folder / "old.gpkg"), "the old file");
    EXPECT_EQ(contents(folder / "linked"), "the old file");
    EXPECT_TRUE(fs::is_directory(folder / "old"));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++files;
    EXPECT_EQ(files, 4u) << "a temporary file was left behind";
}

// Only two rows for a three-feature layer, so the rows cannot match its features.
const std::vector<FeatureClassing> SHORT(CLASSING.begin(), CLASSING.begin() + 2);

// FieldTaken reads classed.geojson, which already has a field named class. The new columns may not
// clash with existing ones.
INSTANTIATE_TEST_SUITE_P(
    BadTarget, WriteRefusalTest,
    testing::Values(
        WriteRefusal{"EmptyPath", fixture("attributes.geojson"), CLASSING, "", "correct file path"},
        WriteRefusal{"Folder", fixture("attributes.geojson"), CLASSING, "old", "Problem saving"},
        WriteRefusal{"HardLinked", fixture("attributes.geojson"), CLASSING, "linked",
                     "Problem saving"},
        WriteRefusal{"MissingFolder", fixture("attributes.geojson"), CLASSING, "none/new.gpkg",
                     "Problem saving"},
        WriteRefusal{"RowsDoNotMatch", fixture("attributes.geojson"), SHORT, "old.gpkg",
                     "does not match the layer's"},
        WriteRefusal{"FieldTaken", fixture("classed.geojson"), SHORT, "old.gpkg",
                     "already has a field named \"class\""},
        WriteRefusal{"SourceUnreadable", fixture("not-a-map.txt"), CLASSING, "old.gpkg",
                     "GDAL cannot open"}),
    CaseName{});

// Many small squares, enough for a load to report several times.
std::string manysquares(std::size_t count) {
    const fs::path path = scratch("many") / "many.geojson";
    std::ofstream out(path);
    out << R"({"type":"FeatureCollection","features":[)";
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t x = i % 1000, y = i / 1000;
        out << (i ? "," : "") << R"({"type":"Feature","properties":{"id":")" << i
            << R"("},"geometry":{"type":"Polygon","coordinates":[[[)" << x << ',' << y << "],["
            << x + 1 << ',' << y << "],[" << x + 1 << ',' << y + 1 << "],[" << x << ',' << y
            << "]]]}}";
    }
    out << "]}";
    return path.string();
}

TEST(LoadProgressTest, ReportsRisingFractionsAndStopsWhenCancelledAnywhere) {
    const std::string path = manysquares(20000);
    std::vector<double> told;
    const LoadResult whole = loadlayer(path, 0, [&](double f) {
        told.push_back(f);
        return true;
    });
    ASSERT_EQ(whole.error, "");
    EXPECT_EQ(whole.layer.features.size(), 20000u);
    // There are at least three reports, never falling, all within 0 to 1.
    ASSERT_GE(told.size(), 3u);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_GE(told.front(), 0.0);
    EXPECT_LE(told.back(), 1.0);

    // Cancelled while opening, while reading features and while converting.
    for (const double at : {0.0, 0.45, 0.75}) {
        SCOPED_TRACE(at);
        int calls = 0, after = 0;
        bool cancelled = false;
        // The callback answers false at the first fraction at or above the threshold and counts
        // any call after that. With a threshold of 0 the very first report cancels.
        const LoadResult r = loadlayer(path, 0, [&](double f) {
            ++calls;
            if (cancelled) ++after;
            cancelled = cancelled || f >= at;
            return !cancelled;
        });
        EXPECT_TRUE(cancelled);
        // A cancelled load gives LOAD_CANCELLED and no partial features or fields.
        EXPECT_EQ(r.error, LOAD_CANCELLED);
        EXPECT_TRUE(r.layer.features.empty());
        EXPECT_TRUE(r.layer.fields.empty());
        EXPECT_EQ(after, 0) << "asked again after it was cancelled";
        EXPECT_GE(calls, 1);
    }
}

// Listing the layers opens the file as a load does, and of a big GeoJSON
// file reads all of it: the windows list before they load, so a Cancel
// must reach the listing too.
TEST(LoadProgressTest, ListingReportsAndStopsWhenCancelled) {
    const std::string path = manysquares(20000);
    std::vector<double> told;
    const LayerList whole = listlayers(path, [&](double f) {
        told.push_back(f);
        return true;
    });
    ASSERT_EQ(whole.error, "");
    ASSERT_EQ(whole.layers.size(), 1u);
    ASSERT_GE(told.size(), 1u);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));

    int after = 0;
    bool cancelled = false;
    // Cancelling at the first report must end the listing with no layers and no further calls.
    const LayerList r = listlayers(path, [&](double) {
        if (cancelled) ++after;
        cancelled = true;
        return false;
    });
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(r.error, LOAD_CANCELLED);
    EXPECT_TRUE(r.layers.empty());
    EXPECT_EQ(after, 0) << "asked again after it was cancelled";
}

} // namespace
} // namespace morvik
