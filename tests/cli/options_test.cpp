/*
 * Tests the option parser's pieces on their own, without classing any data. parselimits turns a
 * "low:high,..." list into pairs or names the first faulty item. defaulttitle takes a title from
 * the data file's path. parseargs is checked for title encoding, the class count that user limits
 * imply, and "-" as output. Each table row prints only its name through PrintTo and CaseName.
 */
#include "cli/options.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace morvik::cli {
namespace {

struct LimitsCase {
    const char* name;
    const char* list;
    std::vector<double> limits; // low, high, low, high, ...
    const char* error;
    friend void PrintTo(const LimitsCase& c, std::ostream* os) { *os << c.name; }
};

class LimitsParse : public testing::TestWithParam<LimitsCase> {};

TEST_P(LimitsParse, ReadsPairsOrNamesTheFaultyOne) {
    const LimitsCase& c = GetParam();
    const LimitsList got = parselimits(c.list);
    std::vector<double> flat;
    // Flattening the pairs lets one vector compare check both the order and every bound.
    for (const TypedLimits& l : got.limits) {
        flat.push_back(l.low);
        flat.push_back(l.high);
    }
    EXPECT_EQ(flat, c.limits);
    EXPECT_EQ(got.error, c.error);
}

constexpr double HUGE_LIMIT = std::numeric_limits<double>::max();

// Any error leaves no pairs at all: "0:1,1e309:2" returns none, even though "0:1" is valid. Blanks
// inside a number are dropped, so " 1 000 " reads as 1000. A reversed pair parses, and run_test
// shows the classing refusing it later. A trailing comma leaves an empty item, reported as "".
const LimitsCase LIMITS[] = {
    {"two_classes", "0:5e6,5000001:2e7", {0, 5e6, 5000001, 2e7}, ""},
    {"one_class", "1.5:2.5", {1.5, 2.5}, ""},
    {"negative", "-20:-10.5,-10.4:0", {-20, -10.5, -10.4, 0}, ""},
    {"blanks_dropped_as_typed", " 1 000 : 2E3 , 3:4", {1000, 2000, 3, 4}, ""},
    {"reversed_is_not_a_parse_error", "5:1", {5, 1}, ""},
    {"largest_double",
     "-1.7976931348623157e308:1.7976931348623157e308",
     {-HUGE_LIMIT, HUGE_LIMIT},
     ""},
    {"beyond_double",
     "0:1,1e309:2",
     {},
     "\"1e309:2\" has a number too large to hold (beyond 1.797E+308)"},
    {"beyond_double_negative",
     "-1e400:0",
     {},
     "\"-1e400:0\" has a number too large to hold (beyond 1.797E+308)"},
    {"empty", "", {}, "\"\" is not a low:high pair"},
    {"trailing_comma", "1:2,", {}, "\"\" is not a low:high pair"},
    {"dash_for_colon", "1-2", {}, "\"1-2\" is not a low:high pair"},
    {"letters", "a:1", {}, "\"a:1\" is not a pair of numbers"},
    {"number_then_letter", "7a:9", {}, "\"7a:9\" is not a pair of numbers"},
    {"three_numbers", "1:2:3", {}, "\"1:2:3\" is not a pair of numbers"},
    {"missing_high", "1:", {}, "\"1:\" is not a pair of numbers"},
    {"second_pair_faulty", "1:2,3;4", {}, "\"3;4\" is not a low:high pair"},
};

INSTANTIATE_TEST_SUITE_P(Options, LimitsParse, testing::ValuesIn(LIMITS), CaseName{});

struct TitleCase {
    const char* name;
    const char* datafile;
    const char* title;
    friend void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }
};

class DefaultTitle : public testing::TestWithParam<TitleCase> {};

TEST_P(DefaultTitle, IsTheFileNameWithoutExtension) {
    EXPECT_EQ(defaulttitle(GetParam().datafile), GetParam().title);
}

const TitleCase TITLES[] = {
    {"plain", "us.txt", "us"},
    {"in_folders", "/data/2020/us-states.csv", "us-states"},
    {"last_extension_only", "seats.2020.txt", "seats.2020"},
    {"no_extension", "data/seats", "seats"},
    {"hidden_file", "dir/.seats", ".seats"},
    {"standard_input", "-", "stdin"},
};

INSTANTIATE_TEST_SUITE_P(Options, DefaultTitle, testing::ValuesIn(TITLES), CaseName{});

TEST(Options, TitleThatIsNotUtf8IsReadAsTheImportReadsOldFiles) {
    // The lone byte 0xE9 is not valid UTF-8, so it is read as Latin-1 and stored as its two-byte
    // UTF-8 form.
    const Parsed p = parseargs({"-t", "Caf\xE9", "x.txt"});
    ASSERT_FALSE(p.finished) << p.text;
    EXPECT_EQ(p.options.title, "Caf\xC3\xA9");
}

TEST(Options, UserClassesDefaultToTheNumberOfPairs) {
    // Without -k, the three pairs set the number of classes to 3.
    const Parsed p = parseargs({"-m", "user", "--limits", "0:1,2:3,4:5", "x.txt"});
    ASSERT_FALSE(p.finished) << p.text;
    EXPECT_EQ(p.options.classes, 3);
    EXPECT_EQ(p.options.method, 5);
    ASSERT_EQ(p.options.limits.size(), 3u);
    EXPECT_EQ(p.options.limits[2].high, 5);
}

TEST(Options, DashAsOutputIsStandardOutput) {
    // "-" means standard output, so it does not count as a given output file.
    EXPECT_FALSE(parseargs({"-o", "-", "x.txt"}).options.outputgiven);
    EXPECT_TRUE(parseargs({"-o", "out.csv", "x.txt"}).options.outputgiven);
}

} // namespace
} // namespace morvik::cli
