// The boundary reader through its module, as the program reads: the same
// answers as the reader linked in, and a clear refusal when the module is
// missing or is not one.

#include "boundaries/boundaries.h"
#include "boundaries/loader.h"

#include "casename.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace morvik {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

std::string fixture(const std::string& name) {
    return std::string(MORVIK_BOUNDARYDATA) + "/" + name;
}

TEST(BoundaryModule, ReadsAsTheReaderLinkedInDoes) {
    BoundaryReader reader(MORVIK_BOUNDARYMODULE);
    const LayerList list = reader.listlayers(fixture("two-objects.topojson"));
    const LayerList direct = listlayers(fixture("two-objects.topojson"));
    ASSERT_EQ(list.error, "");
    ASSERT_EQ(list.layers.size(), direct.layers.size());
    for (std::size_t i = 0; i < list.layers.size(); ++i) {
        EXPECT_EQ(list.layers[i].name, direct.layers[i].name);
        EXPECT_EQ(list.layers[i].features, direct.layers[i].features);
    }

    const LoadResult loaded = reader.loadlayer(fixture("projected.geojson"), 0);
    const LoadResult linked = loadlayer(fixture("projected.geojson"), 0);
    ASSERT_EQ(loaded.error, "");
    ASSERT_EQ(loaded.layer.features.size(), linked.layer.features.size());
    for (std::size_t i = 0; i < loaded.layer.features.size(); ++i)
        EXPECT_EQ(loaded.layer.features[i].rings, linked.layer.features[i].rings);
    EXPECT_EQ(loaded.layer.fields[0].texts, linked.layer.fields[0].texts);

    // The reader's own refusals come through as they are.
    EXPECT_EQ(reader.loadlayer(fixture("lines.geojson"), 0).error,
              loadlayer(fixture("lines.geojson"), 0).error);
}

struct ModuleCase {
    const char* name;
    std::string module;
    std::string reason; // a part of the system's reason
};

class BadModuleTest : public testing::TestWithParam<ModuleCase> {};

// Listing and loading both refuse, with the reason, and give nothing.
TEST_P(BadModuleTest, RefusesWithTheReason) {
    const ModuleCase& c = GetParam();
    BoundaryReader reader(c.module);
    const LayerList list = reader.listlayers(fixture("projected.geojson"));
    EXPECT_THAT(list.error, StartsWith(BOUNDARY_MODULE_NOTLOADED));
    EXPECT_THAT(list.error, HasSubstr(c.reason));
    EXPECT_TRUE(list.layers.empty());
    const LoadResult r = reader.loadlayer(fixture("projected.geojson"), 0);
    EXPECT_EQ(r.error, list.error);
    EXPECT_TRUE(r.layer.features.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Module, BadModuleTest,
    testing::Values(ModuleCase{"Missing", fixture("no-such-module.so"), "no-such-module.so"},
                    ModuleCase{"NotALibrary", fixture("not-a-map.txt"), "not-a-map.txt"},
                    ModuleCase{"WithoutTheEntry", "libc.so.6", BOUNDARY_ENTRY}),
    CaseName{});

} // namespace
} // namespace morvik
