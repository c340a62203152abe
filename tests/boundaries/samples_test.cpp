// The shipped boundaries and the shipped data files meet.

#include "boundaries/boundaries.h"

#include "casename.h"
#include "import/importer.h"
#include "map/join.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace morvik {
namespace {

using Texts = std::vector<std::string>;

// Builds a path under the directory named by the MORVIK_SAMPLES macro, which is defined outside
// this file; for example "us-states.geojson" becomes that directory followed by
// "/us-states.geojson".
std::string sample(const std::string& name) {
    return std::string(MORVIK_SAMPLES) + "/" + name;
}

// The static LoadResult loads the states file once per test process, and every later caller shares
// it. Returning r.layer by reference stays valid because r lives until the program ends.
const BoundaryLayer& states() {
    static const LoadResult r = loadlayer(sample("us-states.geojson"), 0);
    // This check runs on every call rather than only the first, so each test that uses the shared
    // layer reports a failed load itself.
    EXPECT_EQ(r.error, "");
    return r.layer;
}

// Searches the fields by name. On a miss it records a non-fatal failure and returns 0, so the
// caller goes on reading the first field instead of stopping.
std::size_t column(const BoundaryLayer& layer, const std::string& name) {
    for (std::size_t c = 0; c < layer.fields.size(); ++c)
        if (layer.fields[c].name == name) return c;
    ADD_FAILURE() << "no field " << name;
    return 0;
}

// Returns the vertical middle of the named feature's box; a box with ymin 100 and ymax 300 gives
// 200. This relies on texts[i] of the "name" field belonging to features[i]. On a miss it returns
// 0 after a failure.
double middley(const BoundaryLayer& layer, const std::string& state) {
    const Texts& names = layer.fields[column(layer, "name")].texts;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == state) return (layer.features[i].box.ymin + layer.features[i].box.ymax) / 2;
    ADD_FAILURE() << "no state " << state;
    return 0;
}

TEST(SampleBoundaries, StatesAreDrawnAsTheyStandNorthUp) {
    const BoundaryLayer& layer = states();
    EXPECT_EQ(layer.kind, LayerKind::Polygons);
    EXPECT_EQ(layer.features.size(), 51u);
    EXPECT_TRUE(layer.skipped.empty());
    // Albers pixels read as longitude and latitude would be out of range.
    EXPECT_EQ(layer.placement, Placement::NoCoordinateSystem);
    ASSERT_EQ(layer.fields.size(), 2u);
    EXPECT_EQ(layer.fields[column(layer, "id")].texts.front().size(), 2u); // FIPS code
    // A larger middle y for the northern state of each pair means y grows northward in the layer.
    // A flipped axis would reverse both comparisons.
    EXPECT_GT(middley(layer, "Washington"), middley(layer, "Texas"));
    EXPECT_GT(middley(layer, "Minnesota"), middley(layer, "Florida"));
    // These bounds are in the layer's own units, so they only hold while the data are left as they
    // stand.
    EXPECT_LT(layer.box.xmax - layer.box.xmin, 1100);
    EXPECT_LT(layer.box.ymax - layer.box.ymin, 700);
}

// One row per shipped observation file. name is passed to importfile and, through CaseName, names
// the test. matched is the expected count of joined observations. lonefeatures lists the keys of
// features that no observation reached, in the order the join reports them.
struct SampleJoinCase {
    const char* name;
    const char* file;
    int matched;
    Texts lonefeatures;
};

class SampleJoinTest : public testing::TestWithParam<SampleJoinCase> {};

TEST_P(SampleJoinTest, EveryObservationFindsItsState) {
    const SampleJoinCase& c = GetParam();
    AppState s;
    ASSERT_EQ(importfile(s, sample(c.file), c.name).status, ImportStatus::Success);
    const BoundaryLayer& layer = states();
    // defaultfield chooses which boundary field to join on; the next line requires it to choose
    // "name".
    const std::size_t field = defaultfield(s, layer.fields, false);
    EXPECT_EQ(layer.fields[field].name, "name");
    const Texts& keys = layer.fields[field].texts;
    // r.lonefeatures holds indices into keys, and r.lonerows holds observations left without a
    // feature.
    const JoinResult r = joinobservations(s, keys, false);
    EXPECT_EQ(r.matched, s.nobs);
    EXPECT_EQ(r.matched, c.matched);
    EXPECT_TRUE(r.lonerows.empty());
    Texts lone;
    // Turns indices into state names so each expectation can be written as plain text.
    for (std::size_t f : r.lonefeatures)
        lone.push_back(keys[f]);
    EXPECT_EQ(lone, c.lonefeatures);
    EXPECT_TRUE(r.duplicatenames.empty());
    EXPECT_TRUE(r.duplicatekeys.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, SampleJoinTest,
    testing::Values(SampleJoinCase{"population", "us-states-population-2020.txt", 51, {}},
                    SampleJoinCase{"change", "us-states-population-change-2010-2020.txt", 51, {}},
                    // The District of Columbia has no seat in the House.
                    SampleJoinCase{
                        "seats", "us-house-seats-2020.txt", 50, {"District of Columbia"}}),
    CaseName{});

TEST(SampleBoundaries, CountiesJoinByFipsCodeAndLackOneTinyCity) {
    // This layer is loaded locally rather than through the cache, so it lives only for this test.
    const LoadResult r = loadlayer(sample("us-counties.geojson"), 0);
    ASSERT_EQ(r.error, "");
    const BoundaryLayer& layer = r.layer;
    // The source's simplifying left Falls Church, an independent city of
    // Virginia, without a shape; two others were mended from its unprojected
    // counties.
    EXPECT_EQ(layer.features.size(), 3142u - 1u);
    EXPECT_EQ(layer.skipped, (Texts{"Feature 611 (51610, Falls Church): no geometry."}));
    // Names repeat across states; the FIPS code does not.
    const JoinResult byname = joinnames({}, layer.fields[column(layer, "name")].texts, false);
    EXPECT_FALSE(byname.duplicatekeys.empty());
    const JoinResult byid = joinnames({}, layer.fields[column(layer, "id")].texts, false);
    EXPECT_TRUE(byid.duplicatekeys.empty());
}

TEST(SampleBoundaries, NorthCarolinaCountiesCarryTheirCountsInAnEqualAreaProjection) {
    const LoadResult r = loadlayer(sample("nc-sids.gpkg"), 0);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.layer.features.size(), 100u);
    EXPECT_TRUE(r.layer.skipped.empty());
    EXPECT_EQ(r.layer.placement, Placement::AsItStands); // metres, not degrees
    EXPECT_GT(r.layer.box.xmax - r.layer.box.xmin, 500000);

    // The attribute table of the same file and layer is read separately from the geometry.
    const TableRead t = readattributes(sample("nc-sids.gpkg"), 0);
    ASSERT_EQ(t.error, "");
    ASSERT_EQ(t.table.rows(), 100u);
    Texts names;
    for (const TableColumn& c : t.table.columns) {
        names.push_back(c.name);
        // After push_back, names.size() is the column's 1-based position, so "<= 2" selects FIPS
        // and NAME as text and every later column as integer.
        EXPECT_EQ(c.kind, names.size() <= 2 ? ColumnKind::Text : ColumnKind::Integer) << c.name;
    }
    EXPECT_EQ(names,
              (Texts{"FIPS", "NAME", "BIR74", "SID74", "NWBIR74", "BIR79", "SID79", "NWBIR79"}));
    const JoinResult byfips = joinnames({}, t.table.columns[0].cells, false);
    EXPECT_TRUE(byfips.duplicatekeys.empty());
    // rfind with start 0 only looks for a match at position 0, so it returns 0 exactly when the
    // code begins with "37".
    for (const std::string& fips : t.table.columns[0].cells)
        EXPECT_EQ(fips.rfind("37", 0), 0u) << fips;
}

} // namespace
} // namespace morvik
