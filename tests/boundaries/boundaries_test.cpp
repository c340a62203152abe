/*
 * Tests listlayers and loadlayer against the fixtures in MORVIK_BOUNDARYDATA. They cover how a
 * layer is placed (kept as it stands, sent through an equal-area projection, or taken as having no
 * coordinate system), polygon and point layers, TopoJSON objects, GeoPackage and shapefile copies
 * written through GDAL, and features skipped with a reason. They also cover refusals, which carry
 * an error and an empty layer. The helpers area and authalicq give independent measures that the
 * placed geometry is checked against.
 */
#include "boundaries/boundaries.h"

#include "casename.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cpl_string.h>
#include <gdal_utils.h>

#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace morvik {
namespace {

using testing::HasSubstr;
using Texts = std::vector<std::string>;

std::string fixture(const std::string& name) {
    return std::string(MORVIK_BOUNDARYDATA) + "/" + name;
}

// A load error records a failure naming the file but does not stop the test, which goes on with
// whatever layer came back.
BoundaryLayer loaded(const std::string& name, std::size_t index = 0) {
    LoadResult r = loadlayer(fixture(name), index);
    EXPECT_EQ(r.error, "") << name;
    return std::move(r.layer);
}

// q of the WGS 84 ellipsoid at a latitude in degrees: the area between the
// equator and that parallel is a^2 q / 2 per radian of longitude.
double authalicq(double latitude) {
    // f is the WGS 84 flattening and e the first eccentricity, sqrt(f(2-f)), about 0.0818.
    const double f = 1 / 298.257223563;
    const double e = std::sqrt(f * (2 - f));
    // Degrees become radians before the sine.
    const double s = std::sin(latitude * std::acos(-1.0) / 180);
    // At the equator s is 0 and so q is 0. As e tends to 0 the bracket tends to 2s, so on a sphere
    // q is 2 sin(latitude) and a^2 q / 2 is R^2 sin(latitude).
    return (1 - e * e) * (s / (1 - e * e * s * s) - std::log((1 - e * s) / (1 + e * s)) / (2 * e));
}

// The area a ring encloses, by the shoelace formula.
double area(const Ring& ring) {
    // Each point is paired only with the next one, with no wrap-around, so the ring must repeat
    // its first point at the end. For the ring (0,0),(100,0),(100,100),(0,100),(0,0) the terms are
    // 0, 10000, 10000 and 0, so twice is 20000 and the area is 10000.
    double twice = 0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
        twice += ring[i].x * ring[i + 1].y - ring[i + 1].x * ring[i].y;
    // The absolute value makes the result the same whichever way the ring turns. An empty ring
    // gives 0.
    return std::fabs(twice) / 2;
}

TEST(Boundaries, ProjectedLayerAsItStandsWithHolesAndParts) {
    const BoundaryLayer layer = loaded("projected.geojson");
    EXPECT_EQ(layer.kind, LayerKind::Polygons);
    EXPECT_EQ(layer.placement, Placement::AsItStands);
    // An empty projection text goes with a layer kept in its own coordinates.
    EXPECT_EQ(layer.projection, "");
    ASSERT_EQ(layer.fields.size(), 2u); // the number field is left out
    EXPECT_EQ(layer.fields[0].name, "name");
    // Each field holds one text per kept feature, in feature order. The first feature's note reads
    // as an empty text.
    EXPECT_EQ(layer.fields[0].texts, (Texts{"Square", "Pair"}));
    EXPECT_EQ(layer.fields[1].name, "note");
    EXPECT_EQ(layer.fields[1].texts, (Texts{"", "two parts"}));
    ASSERT_EQ(layer.features.size(), 2u);
    const BoundaryFeature& square = layer.features[0];
    ASSERT_EQ(square.rings.size(), 2u);
    // The outer ring is closed: it ends on its first point.
    EXPECT_EQ(square.rings[0].front(), (MapPoint{0, 0}));
    EXPECT_EQ(square.rings[0].back(), (MapPoint{0, 0}));
    EXPECT_EQ(square.rings[1][1], (MapPoint{25, 75}));
    // The outer ring encloses 10000 and the hole 2500, so the filled area is 7500. With whole
    // coordinates the shoelace sums are exact, so equality of doubles holds.
    EXPECT_EQ(area(square.rings[0]) - area(square.rings[1]), 10000 - 2500);
    EXPECT_EQ(layer.features[1].rings.size(), 2u);
    // The layer's box spans all features: the second part starts at x 200 and the layer reaches x
    // 500.
    EXPECT_EQ(layer.features[1].box.xmin, 200);
    EXPECT_EQ(layer.box.xmin, 0);
    EXPECT_EQ(layer.box.ymin, 0);
    EXPECT_EQ(layer.box.xmax, 500);
    EXPECT_EQ(layer.box.ymax, 100);
    EXPECT_TRUE(layer.skipped.empty());
}

TEST(Boundaries, LongitudeLatitudeGoesThroughAnEqualAreaProjection) {
    const BoundaryLayer layer = loaded("lonlat-cells.geojson");
    EXPECT_EQ(layer.placement, Placement::EqualArea);
    // The fixture's cells lie between 0 and 1 and between 60 and 61 degrees north, and the
    // projection's latitude of origin is their middle, 30.5.
    EXPECT_THAT(layer.projection, HasSubstr("+proj=laea"));
    EXPECT_THAT(layer.projection, HasSubstr("+lat_0=30.5"));
    EXPECT_THAT(layer.projection, HasSubstr("+lon_0=10.5"));
    ASSERT_EQ(layer.features.size(), 2u);
    const double low = area(layer.features[0].rings[0]);
    const double high = area(layer.features[1].rings[0]);
    // A 1 x 1 degree cell shrinks about as the cosine of its latitude; on the
    // ellipsoid exactly as the difference of q between its parallels.
    const double pi = std::acos(-1.0);
    // On a sphere the ratio is cos(60.5°)/cos(0.5°), about 0.492. The ellipsoid differs slightly,
    // hence the loose 0.01.
    EXPECT_NEAR(high / low, std::cos(60.5 * pi / 180) / std::cos(0.5 * pi / 180), 0.01);
    // An equal-area projection keeps the ellipsoid's areas, so the exact ratio of q differences
    // must hold to 1e-4.
    EXPECT_NEAR(high / low, (authalicq(61) - authalicq(60)) / (authalicq(1) - authalicq(0)), 1e-4);
    const double a = 6378137; // the WGS 84 cell between the equator and 1 degree north
    // One degree of longitude is pi/180 radians. The cell comes to about 1.23e10 square metres,
    // checked to one part in ten thousand.
    EXPECT_NEAR(low, a * a / 2 * (authalicq(1) - authalicq(0)) * pi / 180, 1e-4 * low);
    // North up: the northern cell is drawn above the southern one.
    EXPECT_GT(layer.features[1].box.ymin, layer.features[0].box.ymax);
}

TEST(Boundaries, PointsLayerKeepsItsPointsAndSkipsAFeatureWithout) {
    const BoundaryLayer layer = loaded("points.geojson");
    EXPECT_EQ(layer.kind, LayerKind::Points);
    EXPECT_EQ(layer.placement, Placement::EqualArea);
    ASSERT_EQ(layer.features.size(), 2u);
    // A single point and a two-point feature keep their counts of points.
    EXPECT_EQ(layer.features[0].points.size(), 1u);
    EXPECT_EQ(layer.features[1].points.size(), 2u);
    EXPECT_TRUE(layer.features[0].rings.empty());
    EXPECT_EQ(layer.fields[0].texts, (Texts{"Oslo", "Islands"}));
    // A skipped feature is named by its position counting from 1 and by its text in the name
    // field.
    EXPECT_EQ(layer.skipped, Texts{"Feature 3 (Nowhere): no geometry."});
}

TEST(Boundaries, LongitudeLatitudeOutOfRangeIsTakenAsNoCoordinateSystem) {
    const BoundaryLayer layer = loaded("screen.geojson");
    EXPECT_EQ(layer.placement, Placement::NoCoordinateSystem);
    // The coordinates are kept as they are, with no projection applied.
    EXPECT_EQ(layer.features[0].rings[0][1], (MapPoint{900, -400}));
}

TEST(Boundaries, TopoJsonLayersWithoutCoordinateSystem) {
    const LayerList list = listlayers(fixture("two-objects.topojson"));
    EXPECT_EQ(list.error, "");
    ASSERT_EQ(list.layers.size(), 2u);
    EXPECT_EQ(list.layers[0].name, "regions");
    EXPECT_EQ(list.layers[1].name, "towns");
    // Listing reports each layer's geometry type without loading it.
    EXPECT_EQ(list.layers[1].geometry, "Point");
    const BoundaryLayer regions = loaded("two-objects.topojson", 0);
    EXPECT_EQ(regions.placement, Placement::NoCoordinateSystem);
    EXPECT_EQ(regions.features.size(), 2u);
    EXPECT_EQ(regions.box.xmax, 20);
    const BoundaryLayer towns = loaded("two-objects.topojson", 1);
    EXPECT_EQ(towns.kind, LayerKind::Points);
    EXPECT_EQ(towns.features[0].points, (std::vector<MapPoint>{{15, 5}}));
}

// The projected fixture written in another format through GDAL.
std::string written(const std::string& driver, const std::string& name) {
    // A folder per output name is emptied first, so no file from an earlier run can be read back.
    const std::filesystem::path folder = testing::TempDir() + "morvik_boundaries_" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string out = (folder / name).string();
    CPLStringList args;
    args.AddString("-f");
    args.AddString(driver.c_str());
    GDALVectorTranslateOptions* opts = GDALVectorTranslateOptionsNew(args.List(), nullptr);
    GDALDatasetH source =
        GDALOpenEx(fixture("projected.geojson").c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    // The new dataset is closed at once, so it is written out before loadlayer opens the path.
    GDALClose(GDALVectorTranslate(out.c_str(), nullptr, 1, &source, opts, nullptr));
    GDALClose(source);
    GDALVectorTranslateOptionsFree(opts);
    return out;
}

TEST(Boundaries, ShapefileAndGeoPackageReadAsGeoJsonDoes) {
    // This call must come before written(), whose GDALOpenEx and GDALVectorTranslate need the
    // drivers already registered.
    listlayers(fixture("projected.geojson")); // registers GDAL's drivers
    const BoundaryLayer geojson = loaded("projected.geojson");
    for (const auto& [driver, name] :
         {std::pair{"GPKG", "projected.gpkg"}, std::pair{"ESRI Shapefile", "projected.shp"}}) {
        SCOPED_TRACE(driver);
        const std::string path = written(driver, name);
        const LoadResult r = loadlayer(path, 0);
        ASSERT_EQ(r.error, "");
        EXPECT_EQ(r.layer.placement, Placement::AsItStands);
        EXPECT_EQ(r.layer.fields[0].texts, geojson.fields[0].texts);
        ASSERT_EQ(r.layer.features.size(), 2u);
        for (std::size_t f = 0; f < 2; ++f) {
            // Rings are compared in order by area, not point by point.
            const std::vector<Ring>& rings = r.layer.features[f].rings;
            ASSERT_EQ(rings.size(), geojson.features[f].rings.size());
            for (std::size_t i = 0; i < rings.size(); ++i) // a shapefile turns rings round
                EXPECT_EQ(area(rings[i]), area(geojson.features[f].rings[i]));
        }
    }
    // A shapefile without its .prj has no coordinate system.
    const std::string shp = written("ESRI Shapefile", "noprj.shp");
    // The shapefile's .prj sidecar is the file removed here.
    std::filesystem::remove(std::filesystem::path(shp).replace_extension(".prj"));
    EXPECT_EQ(loadlayer(shp, 0).layer.placement, Placement::NoCoordinateSystem);
}

TEST(Boundaries, BadFeaturesAreLeftOutAndListed) {
    const BoundaryLayer layer = loaded("some-bad.geojson");
    EXPECT_EQ(layer.features.size(), 2u);
    // Texts are given only for the two kept features, and the second of them has an empty name.
    EXPECT_EQ(layer.fields[0].texts, (Texts{"Good", ""}));
    ASSERT_EQ(layer.skipped.size(), 4u);
    EXPECT_EQ(layer.skipped[0], "Feature 2 (Missing): no geometry.");
    EXPECT_EQ(layer.skipped[1], "Feature 3 (Empty): no geometry.");
    EXPECT_THAT(layer.skipped[2], HasSubstr("Feature 4 (Bowtie): invalid geometry ("));
    // The lower-case fragment matches the GDAL reason whether or not it begins with a capital S.
    EXPECT_THAT(layer.skipped[2], HasSubstr("elf-intersection"));
    EXPECT_EQ(layer.skipped[3], "Feature 5 (Road): not a polygon.");
}

struct RefusalCase {
    const char* name;
    std::string file;
    // The layer index counts from 0, while error messages count from 1.
    std::size_t layer;
    std::string message; // a part of it
};

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, SaysWhyAndGivesNothing) {
    const RefusalCase& c = GetParam();
    const LoadResult r = loadlayer(fixture(c.file), c.layer);
    EXPECT_THAT(r.error, HasSubstr(c.message));
    // A refusal gives neither features nor fields, not a partial layer.
    EXPECT_TRUE(r.layer.features.empty());
    EXPECT_TRUE(r.layer.fields.empty());
}

// Index 2 of the two-layer TopoJSON is reported as "no layer 3". A layer whose every feature is
// skipped is refused, quoting the first skip reason.
INSTANTIATE_TEST_SUITE_P(
    BadInput, RefusalTest,
    testing::Values(RefusalCase{"notamap", "not-a-map.txt", 0, "GDAL cannot open \""},
                    RefusalCase{"missing", "no-such-file.geojson", 0, "GDAL cannot open \""},
                    RefusalCase{"nosuchlayer", "two-objects.topojson", 2, "has no layer 3."},
                    RefusalCase{"lines", "lines.geojson", 0,
                                "The layer \"lines\" holds no polygons or points."},
                    RefusalCase{"notext", "numbers-only.geojson", 0,
                                "The layer \"numbers-only\" has no text field to join by."},
                    RefusalCase{
                        "nothingleft", "all-bad.geojson", 0,
                        "No feature of the layer \"all-bad\" can be drawn; the first: Feature 1 "
                        "(Bowtie): invalid geometry"}),
    CaseName{});

TEST(Boundaries, ListingAFileGdalCannotOpenSaysSo) {
    const LayerList list = listlayers(fixture("not-a-map.txt"));
    EXPECT_THAT(list.error, HasSubstr("GDAL cannot open"));
    EXPECT_TRUE(list.layers.empty());
}

} // namespace
} // namespace morvik
