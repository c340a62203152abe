/*
 * Imports each shipped sample file and checks its record count and its lowest and highest value. A
 * second test lists the .txt files in the samples folder and requires the case table to name
 * exactly those files, so a sample added without a case fails.
 */
#include "import/importer.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace morvik {
namespace {

struct SampleCase {
    const char* name;
    const char* file;
    int records;
    double minval;
    double maxval;
};

class SampleTest : public testing::TestWithParam<SampleCase> {};

TEST_P(SampleTest, ImportsWhole) {
    const SampleCase& c = GetParam();
    AppState s;
    const ImportResult r = importfile(s, std::string(MORVIK_SAMPLES) + "/" + c.file, c.name);
    ASSERT_EQ(r.status, ImportStatus::Success) << r.message;
    EXPECT_EQ(s.nobs, c.records);
    // Exact equality is used because each bound is read from the file's text and should convert to
    // the same double as the literal here.
    EXPECT_EQ(s.minval, c.minval);
    EXPECT_EQ(s.maxval, c.maxval);
}

const SampleCase SAMPLES[] = {
    {"States", "us-states-population-2020.txt", 51, 576851, 39538223},
    {"Change", "us-states-population-change-2010-2020.txt", 51, -3.2, 18.37},
    {"Seats", "us-house-seats-2020.txt", 50, 1, 52},
};

INSTANTIATE_TEST_SUITE_P(Shipped, SampleTest, testing::ValuesIn(SAMPLES), CaseName{});

TEST(Samples, EveryShippedFileIsCovered) {
    std::set<std::string> shipped, covered;
    for (const auto& e : std::filesystem::directory_iterator(MORVIK_SAMPLES))
        if (e.path().extension() == ".txt") shipped.insert(e.path().filename());
    for (const SampleCase& c : SAMPLES)
        covered.insert(c.file);
    EXPECT_EQ(shipped, covered);
}

} // namespace
} // namespace morvik
