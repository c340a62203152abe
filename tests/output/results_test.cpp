/*
 * Checks the text that the results window, the printed report and the saved results file are built
 * from, using the three-state sample and small hand-made states. Each view formats the same class
 * table and observation rows differently. The window lists drop the zero before a decimal point
 * and put a blank where a sign would go. The report keeps that zero. The file separates fields
 * with commas, ends every line with CR LF and quotes only fields that would break the columns. The
 * fit lines are also checked with observations that lie in no class.
 */
#include "output/results.h"

#include "casename.h"
#include "sample.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace morvik {
namespace {

using Lines = std::vector<std::string>;

// The file's lines without their ends; fails when a line lacks CR LF.
Lines splitcrlf(const std::string& file) {
    Lines lines;
    std::size_t start = 0;
    while (start < file.size()) {
        // A lone LF or CR stays inside the line, so a quoted title holding one still counts as a
        // single line.
        const auto end = file.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "line without CR LF at byte " << start;
        // Without the break, end + 2 would wrap npos round to 1 and the loop would never end.
        if (end == std::string::npos) break;
        lines.push_back(file.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

TEST(ResultsWindow, ListsAndReportOfTheSample) {
    const AppState s = sampleclassing();
    const ResultsLists lists = resultslists(s);
    // Each observation line is the 25-character name, a blank and the class number.
    EXPECT_EQ(lists.observations,
              (Lines{"Wisconsin                 1", "Arkansas                  1",
                     "Maine                     2"}));
    EXPECT_EQ(lists.classes, (Lines{" 1", " 2"}));
    EXPECT_EQ(lists.lows, (Lines{" 23", " 3377.6"}));
    EXPECT_EQ(lists.highs, (Lines{" 3377.5", " 6732"}));
    EXPECT_EQ(lists.counts, (Lines{" 2", " 1"}));
    // The report opens with the title, then gives the class rows, then one row per observation
    // with its value and class, each field followed by a blank.
    EXPECT_EQ(reportlines(s),
              (Lines{"Sample data", "Class 1  23  3377.5 ", "Class 2  3377.6  6732 ",
                     "Wisconsin                 23  1 ", "Arkansas                  458  1 ",
                     "Maine                     6732  2 "}));
}

TEST(ResultsWindow, NegativeLimitsUnclassedRowsAndAFullName) {
    AppState s;
    loadrecords(s, {{"Abcdefghijklmnopqrstuvwxy", -12.5}, {"b", 0.5}}, "");
    // Classes are filled by hand so that a class can have a negative low limit; the class count
    // stays unset and comes out as 0 in the file.
    newclasstable(s, 1);
    s.classlow[1] = -12.5;
    s.classhigh[1] = 0.25;
    s.obsclass[1] = 1; // row 2 stays unclassed
    const ResultsLists lists = resultslists(s);
    EXPECT_EQ(lists.observations, (Lines{"Abcdefghijklmnopqrstuvwxy 1", fitname("b") + " 0"}));
    EXPECT_EQ(lists.lows, Lines{"-12.5"});
    // The window drops the zero before the point (.25) that the report and the file keep (0.25).
    EXPECT_EQ(lists.highs, Lines{" .25"});
    EXPECT_EQ(reportlines(s),
              (Lines{"", "Class 1 -12.5  0.25 ", "Abcdefghijklmnopqrstuvwxy-12.5  1 ",
                     fitname("b") + " 0.5  0 "}));
    const Lines file = splitcrlf(resultsfile(s));
    // 7 fixed lines (title, blank, method, blank, heading, and the two blanks after the class
    // rows), plus 1 class row and 2 observation rows.
    ASSERT_EQ(file.size(), 7u + 1 + 2);
    EXPECT_EQ(file[0], "");
    EXPECT_EQ(file[5], " 1 ,-12.5 , 0.25 , 0 ");
    // The name keeps its full 25 characters and is followed directly by the comma; a negative
    // value starts with its sign instead of a blank.
    EXPECT_EQ(file[8], "Abcdefghijklmnopqrstuvwxy,-12.5 , 1 ");
    EXPECT_EQ(file[9], fitname("b") + ", 0.5 , 0 ");
}

// Squared deviations from the mean 2404.33 total about 28,187,659, and within classes 2 × 217.5² =
// 94,612.5, so 0.9966. Absolute deviations total 8655.33, and within classes 435, so 1 −
// 435/8655.33 ≈ 0.9497.
TEST(ResultsWindow, FitOfTheSample) {
    EXPECT_EQ(fitlines(sampleclassing()),
              Lines{"Goodness of variance fit 0.9966   Tabular accuracy 0.9497"});
}

struct FitLinesCase {
    const char* name;
    std::vector<double> values; // ascending
    std::vector<int> classes;   // of rows 1..nobs; 0 for none
    Lines lines;
};

class FitLines : public testing::TestWithParam<FitLinesCase> {};

TEST_P(FitLines, FitAndObservationsInNoClass) {
    const FitLinesCase& c = GetParam();
    AppState s;
    std::vector<Record> records;
    for (const double v : c.values)
        records.push_back({"o", v});
    loadrecords(s, records, "");
    newclasstable(s, 2);
    // classes[i] belongs to row i + 1, since rows are numbered from 1.
    for (std::size_t i = 0; i < c.classes.size(); ++i)
        s.obsclass[i + 1] = static_cast<std::int16_t>(c.classes[i]);
    EXPECT_EQ(fitlines(s), c.lines);
}

// For 1, 2, 4, 5 in classes {1, 2} and {4, 5}, squared deviations total 10 overall and 1 within,
// giving 0.9000. Absolute deviations total 6 and 2, giving 1 − 2/6 = 0.6667.
const std::string TWOPAIRS = "Goodness of variance fit 0.9000   Tabular accuracy 0.6667";

// Rows in no class are left out of both figures, as the 50 shows by not changing them, and they
// add a count line worded for one or many. With no row classed the fit line is empty, and equal
// values with no spread give 1.0000.
INSTANTIATE_TEST_SUITE_P(
    ResultsWindow, FitLines,
    testing::Values(
        FitLinesCase{"allclassed", {1, 2, 4, 5}, {1, 1, 2, 2}, {TWOPAIRS}},
        FitLinesCase{"oneinnoclass",
                     {1, 2, 4, 5, 50},
                     {1, 1, 2, 2, 0},
                     {TWOPAIRS, "1 observation is in no class"}},
        FitLinesCase{"threeinnoclass",
                     {1, 2, 4, 5, 7, 8, 9},
                     {1, 1, 2, 2, 0, 0, 0},
                     {TWOPAIRS, "3 observations are in no class"}},
        FitLinesCase{"noneclassed", {1, 2, 4}, {0, 0, 0}, {"", "3 observations are in no class"}},
        FitLinesCase{"allequal",
                     {0.1, 0.1, 0.1},
                     {1, 2, 2},
                     {"Goodness of variance fit 1.0000   Tabular accuracy 1.0000"}}),
    CaseName{});

TEST(ResultsFile, SampleByteForByte) {
    const std::string expected = "Sample data\r\n"
                                 "\r\n"
                                 "Equal Interval\r\n"
                                 "\r\n"
                                 "Class,Low,High,Number\r\n"
                                 " 1 , 23 , 3377.5 , 2 \r\n"
                                 " 2 , 3377.6 , 6732 , 1 \r\n"
                                 "\r\n"
                                 "\r\n"
                                 "Wisconsin                , 23 , 1 \r\n"
                                 "Arkansas                 , 458 , 1 \r\n"
                                 "Maine                    , 6732 , 2 \r\n";
    const std::string file = resultsfile(sampleclassing());
    EXPECT_EQ(file, expected);
    EXPECT_EQ(file.size(), 219u);
    // All 12 lines end in CR LF, with no bytes left over after the last one.
    EXPECT_EQ(splitcrlf(file).size(), 12u);
}

// One text field of the sample file changed, and the line it must give.
struct QuotingCase {
    std::string name;
    std::function<void(AppState&)> change;
    std::size_t line; // 0-based
    std::string expected;
};

class Quoting : public testing::TestWithParam<QuotingCase> {};

TEST_P(Quoting, QuotesOnlyFieldsThatWouldBreakTheColumns) {
    const QuotingCase& c = GetParam();
    AppState s = sampleclassing();
    // Changes one field of the sample before the file is written.
    c.change(s);
    const std::string file = resultsfile(s);
    const Lines lines = splitcrlf(file);
    // Lines are counted from 0 and split only at CR LF, so a quoted LF or CR does not shift the
    // later lines.
    ASSERT_GT(lines.size(), c.line);
    EXPECT_EQ(lines[c.line], c.expected);
    // Every other line stays as the sample has it.
    const Lines sample = splitcrlf(resultsfile(sampleclassing()));
    ASSERT_EQ(lines.size(), sample.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (i != c.line) {
            EXPECT_EQ(lines[i], sample[i]) << "line " << i + 1;
        }
}

// A comma, a double quote, LF or CR causes quoting, and quotes inside the field are doubled.
// Blanks at the ends or non-ASCII letters alone leave a field bare. A name is cut to 25 characters
// first, so a comma past the cut causes no quoting, and the padding stays inside the quotes.
INSTANTIATE_TEST_SUITE_P(
    ResultsFile, Quoting,
    testing::Values(
        QuotingCase{"TitleWithComma", [](AppState& s) { s.title = "Counts, 1990"; }, 0,
                    "\"Counts, 1990\""},
        QuotingCase{"TitleWithQuotes", [](AppState& s) { s.title = "The \"big\" five"; }, 0,
                    "\"The \"\"big\"\" five\""},
        QuotingCase{"TitleWithLineFeed", [](AppState& s) { s.title = "two\nlines"; }, 0,
                    "\"two\nlines\""},
        QuotingCase{"TitleWithCarriageReturn", [](AppState& s) { s.title = "a\rb"; }, 0,
                    "\"a\rb\""},
        QuotingCase{"PlainTitleWithBlanksAndUtf8", [](AppState& s) { s.title = " Zürich data "; },
                    0, " Zürich data "},
        QuotingCase{"MethodWithComma", [](AppState& s) { s.methodname = "Mine, typed"; }, 2,
                    "\"Mine, typed\""},
        QuotingCase{"NameWithCommaKeepsItsPadding",
                    [](AppState& s) { storename(s, 1, "Washington, D.C."); }, 9,
                    "\"Washington, D.C.         \", 23 , 1 "},
        QuotingCase{"NameWithQuote", [](AppState& s) { storename(s, 2, "Say \"hi\""); }, 10,
                    "\"Say \"\"hi\"\"                 \", 458 , 1 "},
        QuotingCase{"NameCutBeforeItsComma",
                    [](AppState& s) { storename(s, 3, "Abcdefghijklmnopqrstuvwxy, z"); }, 11,
                    "Abcdefghijklmnopqrstuvwxy, 6732 , 2 "},
        QuotingCase{"Utf8NameUnquoted", [](AppState& s) { storename(s, 3, "Zürich"); }, 11,
                    "Zürich                   , 6732 , 2 "}),
    CaseName{});

} // namespace
} // namespace morvik
