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

std::string sample(const std::string& name) {
    return std::string(MORVIK_SAMPLES) + "/" + name;
}

const BoundaryLayer& states() {
    static const LoadResult r = loadlayer(sample("us-states.geojson"), 0);
    EXPECT_EQ(r.error, "");
    return r.layer;
}

std::size_t column(const BoundaryLayer& layer, const std::string& name) {
    for (std::size_t c = 0; c < layer.fields.size(); ++c)
        if (layer.fields[c].name == name) return c;
    ADD_FAILURE() << "no field " << name;
    return 0;
}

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
    EXPECT_GT(middley(layer, "Washington"), middley(layer, "Texas"));
    EXPECT_GT(middley(layer, "Minnesota"), middley(layer, "Florida"));
    EXPECT_LT(layer.box.xmax - layer.box.xmin, 1100);
    EXPECT_LT(layer.box.ymax - layer.box.ymin, 700);
}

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
    const std::size_t field = defaultfield(s, layer.fields, false);
    EXPECT_EQ(layer.fields[field].name, "name");
    const Texts& keys = layer.fields[field].texts;
    const JoinResult r = joinobservations(s, keys, false);
    EXPECT_EQ(r.matched, s.nobs);
    EXPECT_EQ(r.matched, c.matched);
    EXPECT_TRUE(r.lonerows.empty());
    Texts lone;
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

TEST(SampleBoundaries, CountiesJoinByFipsCodeAndLackThreeTinyCities) {
    const LoadResult r = loadlayer(sample("us-counties.geojson"), 0);
    ASSERT_EQ(r.error, "");
    const BoundaryLayer& layer = r.layer;
    // Simplifying left three independent cities of Virginia without a shape.
    EXPECT_EQ(layer.features.size(), 3142u - 3u);
    EXPECT_EQ(layer.skipped, (Texts{"Feature 611 (51610, Falls Church): no geometry.",
                                    "Feature 612 (51678, Lexington): no geometry.",
                                    "Feature 1275 (51685, Manassas Park): no geometry."}));
    // Names repeat across states; the FIPS code does not.
    const JoinResult byname = joinnames({}, layer.fields[column(layer, "name")].texts, false);
    EXPECT_FALSE(byname.duplicatekeys.empty());
    const JoinResult byid = joinnames({}, layer.fields[column(layer, "id")].texts, false);
    EXPECT_TRUE(byid.duplicatekeys.empty());
}

} // namespace
} // namespace morvik
