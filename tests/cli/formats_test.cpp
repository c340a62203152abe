/*
 * Tests the JSON text and number formatters directly, then runs the command in-process through
 * invoke and compares its whole output. Each run captures the exit code and the output and error
 * streams. The three-state test file is classed into two equal intervals in each output format,
 * with each result expected byte for byte. A last run feeds odd names and a Windows-1252 title
 * through standard input and checks that the JSON it writes still parses.
 */
#include "cli/formats.h"

#include "casename.h"
#include "invoke.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace morvik::cli {
namespace {

// PrintTo makes gtest name a failing case by its name instead of dumping the struct's bytes.
struct TextCase {
    const char* name;
    std::string text;
    std::string json;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class JsonText : public testing::TestWithParam<TextCase> {};

// The second check parses the escaped form back, so escaping must lose nothing as well as match
// the expected text.
TEST_P(JsonText, EscapesWhatJsonRequiresAndReadsBack) {
    const TextCase& c = GetParam();
    EXPECT_EQ(jsontext(c.text), c.json);
    EXPECT_EQ(nlohmann::json::parse(jsontext(c.text)).get<std::string>(), c.text);
}

const TextCase TEXTS[] = {
    {"plain", "Maine", "\"Maine\""},
    {"empty", "", "\"\""},
    {"quote_and_backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
    {"line_ends_and_tab", "a\r\nb\tc", "\"a\\r\\nb\\tc\""},
    {"other_controls", std::string("\x01\x1f\b\f\x7f", 5), "\"\\u0001\\u001f\\b\\f\x7f\""},
    {"nul", std::string("a\0b", 3), "\"a\\u0000b\""},
    {"utf8_as_it_stands", "S\xC3\xA3o Paulo \xE2\x82\xAC", "\"S\xC3\xA3o Paulo \xE2\x82\xAC\""},
};

INSTANTIATE_TEST_SUITE_P(Formats, JsonText, testing::ValuesIn(TEXTS), CaseName{});

// Infinity and NaN have no JSON number form, so both become null; the loop then checks that -0.0,
// the least subnormal and the largest double read back with the same value and sign.
TEST(Formats, JsonNumbersAreShortestAndReadBackExactly) {
    EXPECT_EQ(jsonnumber(5024279), "5024279");
    EXPECT_EQ(jsonnumber(0.1), "0.1");
    EXPECT_EQ(jsonnumber(-3.2), "-3.2");
    EXPECT_EQ(jsonnumber(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(jsonnumber(1e21), "1e+21");
    EXPECT_EQ(jsonnumber(std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(jsonnumber(std::nan("")), "null");
    for (const double x : {1.0 / 3, 2404.3333333333335, 5e-324, 1.7976931348623157e308, -0.0}) {
        const std::string text = jsonnumber(x);
        // from_chars leaves its target alone on failure, so a text that fails to parse keeps 1 and
        // fails the comparison.
        double back = 1;
        std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(std::signbit(back), std::signbit(x)) << text;
        EXPECT_EQ(back, x) << text;
        EXPECT_EQ(nlohmann::json::parse(text).get<double>(), x) << text;
    }
}

// The three-state file classed as in the results file's worked example.
struct ExactCase {
    const char* name;
    const char* format;
    std::string out;
    friend void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }
};

class ExactOutput : public testing::TestWithParam<ExactCase> {};

TEST_P(ExactOutput, OfTheThreeStates) {
    // Two equal intervals over 23..6732 split the range 6709 at 23 + 3354.5 = 3377.5; the expected
    // second class starts at 3377.6.
    const Ran r = invoke({testdata("import/states3.txt"), "-t", "Sample data", "-k", "2", "-m",
                          "equal", "-f", GetParam().format});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.code, EXIT_DONE);
    EXPECT_EQ(r.out, GetParam().out);
}

// The listing's mean is (23 + 458 + 6732) / 3 = 2404.333...; only the results format ends its
// lines with CRLF.
const ExactCase EXACT[] = {
    {"results", "results",
     "Sample data\r\n\r\nEqual Interval\r\n\r\nClass,Low,High,Number\r\n"
     " 1 , 23 , 3377.5 , 2 \r\n 2 , 3377.6 , 6732 , 1 \r\n\r\n\r\n"
     "Wisconsin                , 23 , 1 \r\n"
     "Arkansas                 , 458 , 1 \r\n"
     "Maine                    , 6732 , 2 \r\n"},
    {"report", "report",
     "Sample data\nClass 1  23  3377.5 \nClass 2  3377.6  6732 \n"
     "Wisconsin                 23  1 \n"
     "Arkansas                  458  1 \n"
     "Maine                     6732  2 \n"},
    {"listing", "listing",
     "Sample data\n"
     "Wisconsin                 23\n"
     "Arkansas                  458\n"
     "Maine                     6732\n"
     "\n"
     "Minimum  23\nMaximum  6732\nMean     2404.33333333333\nStan Dev 3754.17505363473\n"},
    {"json", "json",
     "{\n"
     "  \"title\": \"Sample data\",\n"
     "  \"method\": \"Equal Interval\",\n"
     // 1 - 94612.5 / 28187662.33 and 1 - 435 / 8655.33, rounded to nearest.
     "  \"fit\": {\"gvf\": 0.9966434781119711, \"tai\": 0.949741970268813, \"noclass\": 0},\n"
     "  \"classes\": [\n"
     "    {\"low\": 23, \"high\": 3377.5, \"count\": 2},\n"
     "    {\"low\": 3377.6, \"high\": 6732, \"count\": 1}\n"
     "  ],\n"
     "  \"observations\": [\n"
     "    {\"name\": \"Wisconsin\", \"value\": 23, \"class\": 1},\n"
     "    {\"name\": \"Arkansas\", \"value\": 458, \"class\": 1},\n"
     "    {\"name\": \"Maine\", \"value\": 6732, \"class\": 2}\n"
     "  ]\n"
     "}\n"},
};

INSTANTIATE_TEST_SUITE_P(Formats, ExactOutput, testing::ValuesIn(EXACT), CaseName{});

TEST(Formats, JsonKeepsAwkwardNamesAndTitlesValid) {
    // A quote, a backslash and a tab inside a name, a name cut at 25
    // characters mid-way through non-ASCII text, and a title in Windows-1252.
    const std::string data = "a\"b\\c\td, 1\r\n"
                             "\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89"
                             "\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89"
                             "\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89"
                             "\xC3\x89\xC3\x89\xC3\x89, 2\r\n";
    // "-" makes the run read the data string as its input file.
    const Ran r = invoke({"-", "-k", "1", "-f", "json", "-t", "Caf\xE9 \"1\""}, data);
    ASSERT_EQ(r.code, EXIT_DONE) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["title"], "Caf\xC3\xA9 \"1\"");
    EXPECT_EQ(j["observations"][0]["name"], "a\"b\\c\td");
    // The input name has 27 two-byte characters; the expected 25 shows that the cut counts whole
    // UTF-8 characters, not bytes, and the title's lone 0xE9 comes back as the UTF-8 pair C3 A9.
    std::string cut;
    for (int i = 0; i < 25; ++i)
        cut += "\xC3\x89";
    EXPECT_EQ(j["observations"][1]["name"], cut);
}

} // namespace
} // namespace morvik::cli
