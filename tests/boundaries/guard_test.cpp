// What the boundary reader will not read: anything but a plain file in one
// of its formats, whatever the file or path asks GDAL to reach.

#include "boundaries/boundaries.h"

#include "casename.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace morvik {
namespace {

using testing::HasSubstr;
using testing::Not;
namespace fs = std::filesystem;

// Each case gets its own folder under the test temporary directory, emptied first so leftovers
// from an earlier run play no part.
fs::path scratch(const std::string& name) {
    const fs::path folder = fs::path(testing::TempDir()) / ("morvik_guard_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A VRT named as GeoJSON that draws a local CSV's rows as polygons.
std::string disguisedvrt() {
    // The file holds VRT XML but carries a .geojson name. Its SrcDataSource is the CSV's full
    // path, so whoever opens it through GDAL reads the CSV.
    const fs::path folder = scratch("vrt");
    // The row's text is what the refusal test checks never leaks into an error message.
    std::ofstream(folder / "secret.csv") << "name,WKT\nSECRET-ROW,\"POLYGON((0 0,1 0,1 1,0 0))\"\n";
    const fs::path vrt = folder / "counties.geojson";
    std::ofstream(vrt) << "<OGRVRTDataSource><OGRVRTLayer name=\"secret\"><SrcDataSource>"
                       << (folder / "secret.csv").string()
                       << "</SrcDataSource><GeometryType>wkbPolygon</GeometryType>"
                          "<GeometryField encoding=\"WKT\" field=\"WKT\"/>"
                          "</OGRVRTLayer></OGRVRTDataSource>";
    return vrt.string();
}

std::string fifo() {
    const fs::path p = scratch("fifo") / "pipe.geojson";
    // mkfifo with mode 0600 makes a named pipe with a .geojson name. Opening it for reading
    // without a writer would block, so it has to be refused by its file type.
    EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
    return p.string();
}

TEST(BoundaryGuard, TheDisguisedVrtIsARealThreatToGdalUnguarded) {
    // The fixture's check: GDAL left to itself reads the CSV through it.
    GDALAllRegister();
    const std::string vrt = disguisedvrt();
    GDALDatasetUniquePtr ds(GDALDataset::Open(vrt.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    ASSERT_TRUE(ds);
    OGRFeatureUniquePtr f(ds->GetLayer(0)->GetNextFeature());
    ASSERT_TRUE(f);
    EXPECT_STREQ(f->GetFieldAsString("name"), "SECRET-ROW");
}

struct PathCase {
    std::string name;
    std::string path;
    std::string message; // a part of it
};

class RefusedPathTest : public testing::TestWithParam<PathCase> {};

// Listing, loading, reading attributes and writing from it all refuse, at
// once, and read nothing.
TEST_P(RefusedPathTest, NothingIsReadFromIt) {
    const PathCase& c = GetParam();
    const LayerList list = listlayers(c.path);
    EXPECT_THAT(list.error, HasSubstr(c.message));
    // No error message may carry anything read from the CSV behind the disguised VRT.
    EXPECT_THAT(list.error, Not(HasSubstr("SECRET")));
    EXPECT_TRUE(list.layers.empty());

    const LoadResult r = loadlayer(c.path, 0);
    EXPECT_THAT(r.error, HasSubstr(c.message));
    EXPECT_TRUE(r.layer.features.empty());

    const TableRead t = readattributes(c.path, 0);
    EXPECT_THAT(t.error, HasSubstr(c.message));
    EXPECT_TRUE(t.table.columns.empty());

    const fs::path target = scratch(c.name) / "out.gpkg";
    // writelayer returns its error text, and the target file must not have been created.
    EXPECT_THAT(writelayer(c.path, 0, {}, target.string()), HasSubstr(c.message));
    EXPECT_FALSE(fs::exists(target));
}

// Every case is refused on its path alone, before anything is fetched, unpacked or opened. That
// holds for /vsi prefixes, URLs, connection strings and a driver name before a colon pointing at a
// real fixture, as well as for a folder and a pipe.
INSTANTIATE_TEST_SUITE_P(
    NotABoundaryFile, RefusedPathTest,
    testing::Values(
        PathCase{"VrtNamedGeoJson", disguisedvrt(), "GDAL cannot open"},
        PathCase{"VsiCurl", "/vsicurl/http://127.0.0.1:9/counties.geojson", "virtual file paths"},
        PathCase{"VsiZip", "/vsizip/" + std::string(MORVIK_BOUNDARYDATA) + "/x.zip/a.shp",
                 "virtual file paths"},
        PathCase{"Url", "https://127.0.0.1:9/counties.geojson", "URLs and connection strings"},
        PathCase{"Postgres", "PG:dbname=counties host=127.0.0.1", "URLs and connection strings"},
        PathCase{"Wfs", "WFS:http://127.0.0.1:9/wfs", "URLs and connection strings"},
        PathCase{"DriverPrefix", "GeoJSON:" + std::string(MORVIK_BOUNDARYDATA) + "/points.geojson",
                 "URLs and connection strings"},
        PathCase{"Folder", MORVIK_BOUNDARYDATA, "not a plain file"},
        PathCase{"Fifo", fifo(), "not a plain file"}),
    CaseName{});

TEST(BoundaryGuard, FeaturesTooFarOutToDrawAreLeftOutAndListed) {
    const LoadResult r = loadlayer(std::string(MORVIK_BOUNDARYDATA) + "/far.geojson", 0);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.layer.features.size(), 1u);
    EXPECT_EQ(r.layer.skipped,
              std::vector<std::string>{"Feature 2 (Far): coordinates out of range."});
    // The box covers only the kept feature; the far one adds nothing to it.
    EXPECT_EQ(r.layer.box.xmax, 500);
    EXPECT_EQ(r.layer.box.ymax, 400);
}

} // namespace
} // namespace morvik
