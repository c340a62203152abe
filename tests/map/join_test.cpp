/*
 * Checks how observation names are joined to feature key texts, and the tools built around that
 * join. Each JoinCase runs joinnames on names passed through fitname, as the table stores them,
 * and compares every JoinResult field. In featurerow, 0 means the feature reached no observation;
 * positive entries are 1-based observation rows. Further tests cover foldcase, the lines
 * joinreport writes, the choice of a default key column, the classes handed on to features, and
 * the offer to restore leading zeros to numeric names.
 */
#include "map/join.h"

#include "casename.h"
#include "import/importer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace morvik {
namespace {

using Texts = std::vector<std::string>;

// Names as the observation table stores them.
Texts stored(const Texts& names) {
    // The order is kept, so row i of the join is names[i - 1].
    Texts out;
    for (const std::string& n : names)
        out.push_back(fitname(n));
    return out;
}

// One join scenario: its inputs, then the expected JoinResult fields. A spelling that repeats is
// listed once in duplicatenames or duplicatekeys.
struct JoinCase {
    const char* name;
    Texts names; // observation rows 1, 2, ...
    Texts texts; // features 0, 1, ...
    bool ignorecase;
    // lonerows are 1-based observation rows; lonefeatures are 0-based indices into texts.
    std::vector<int> featurerow;
    int matched;
    std::vector<int> lonerows;
    std::vector<std::size_t> lonefeatures;
    Texts duplicatenames;
    Texts duplicatekeys;
};

class JoinTest : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinTest, JoinsByStoredName) {
    const JoinCase& c = GetParam();
    const JoinResult r = joinnames(stored(c.names), c.texts, c.ignorecase);
    EXPECT_EQ(r.featurerow, c.featurerow);
    EXPECT_EQ(r.matched, c.matched);
    EXPECT_EQ(r.lonerows, c.lonerows);
    EXPECT_EQ(r.lonefeatures, c.lonefeatures);
    EXPECT_EQ(r.duplicatenames, c.duplicatenames);
    EXPECT_EQ(r.duplicatekeys, c.duplicatekeys);
    // nodata is not given per case. It must equal the zeros in featurerow, so a feature dropped as
    // a repeated key counts as no data, just as an unmatched one does.
    std::size_t nodata = 0;
    for (int row : r.featurerow)
        nodata += row == 0;
    EXPECT_EQ(r.nodata, nodata);
}

// Both LONG + "z" and LONG + "z and more" shorten to these 25 characters, so they join.
const std::string LONG = "Abcdefghijklmnopqrstuvwxy"; // 25 characters
// Ñ takes two bytes in UTF-8, so these 25 are 50 bytes. cutcountscharacters passes only when the
// cut counts characters, not bytes.
const std::string ENYES25 = [] {
    std::string s;
    for (int i = 0; i < 25; ++i)
        s += "Ñ";
    return s;
}();

// In cutcountscharacters the feature is two blanks and 27 Ñ. The blanks must go before the cut,
// because cutting first would leave 23 Ñ after trimming. In cutleavesablank the 25th character is
// a blank, so a trim must follow the cut. Keys that repeat, once folded when case is ignored, join
// nothing, and repeated observation names get no feature. Neither side of such a repeat is listed
// as lone. Blank keys are lone on both sides, yet are never reported as duplicates.
INSTANTIATE_TEST_SUITE_P(
    Keys, JoinTest,
    testing::Values(
        JoinCase{"exact",
                 {"Alabama", "Alaska"},
                 {"Alaska", "Alabama"},
                 false,
                 {2, 1},
                 2,
                 {},
                 {},
                 {},
                 {}},
        JoinCase{"trimmed",
                 {"Alabama", "Alaska"},
                 {"  Alaska\t", "Alabama\r\n"},
                 false,
                 {2, 1},
                 2,
                 {},
                 {},
                 {},
                 {}},
        JoinCase{"innerblanksmatter", {"New York"}, {"New  York"}, false, {0}, 0, {1}, {0}, {}, {}},
        JoinCase{
            "cuttotwentyfive", {LONG + "z and more"}, {LONG + "z"}, false, {1}, 1, {}, {}, {}, {}},
        JoinCase{"cutmakesduplicates",
                 {LONG + "z and more"},
                 {LONG + "z", LONG},
                 false,
                 {0, 0},
                 0,
                 {},
                 {},
                 {},
                 {LONG}},
        JoinCase{"cutleavesablank",
                 {"Abcdefghijklmnopqrstuvwx"},
                 {"Abcdefghijklmnopqrstuvwx yz"},
                 false,
                 {1},
                 1,
                 {},
                 {},
                 {},
                 {}},
        JoinCase{"cutcountscharacters",
                 {ENYES25 + "Ñ"},
                 {"  " + ENYES25 + "ÑÑ"},
                 false,
                 {1},
                 1,
                 {},
                 {},
                 {},
                 {}},
        JoinCase{"casematters", {"Texas"}, {"TEXAS"}, false, {0}, 0, {1}, {0}, {}, {}},
        JoinCase{"caseignored", {"Texas"}, {"TEXAS"}, true, {1}, 1, {}, {}, {}, {}},
        JoinCase{"caseignoredbeyondascii",
                 {"Łódź", "São Paulo", "Αθήνα", "Москва"},
                 {"МОСКВА", "ΑΘΉΝΑ", "SÃO PAULO", "ŁÓDŹ"},
                 true,
                 {4, 3, 2, 1},
                 4,
                 {},
                 {},
                 {},
                 {}},
        JoinCase{"duplicatefeatures",
                 {"A", "B"},
                 {"A", "B", "A"},
                 false,
                 {0, 2, 0},
                 1,
                 {},
                 {},
                 {},
                 {"A"}},
        JoinCase{
            "duplicatenames", {"A", "B", "A"}, {"B", "A"}, false, {2, 0}, 1, {}, {}, {"A"}, {}},
        JoinCase{"duplicatesoncefolded",
                 {"Texas"},
                 {"TEXAS", "texas", "Texas "},
                 true,
                 {0, 0, 0},
                 0,
                 {},
                 {},
                 {},
                 {"TEXAS"}},
        JoinCase{"duplicatesunfoldedarenot",
                 {"Texas"},
                 {"TEXAS", "Texas"},
                 false,
                 {0, 1},
                 1,
                 {},
                 {0},
                 {},
                 {}},
        JoinCase{"blankkeysmatchnothing",
                 {"A", ""},
                 {"", "  "},
                 false,
                 {0, 0},
                 0,
                 {1, 2},
                 {0, 1},
                 {},
                 {}},
        JoinCase{"lonebothsides",
                 {"Puerto Rico", "Texas"},
                 {"Texas", "Guam"},
                 false,
                 {2, 0},
                 1,
                 {1},
                 {1},
                 {},
                 {}},
        JoinCase{"nofeatures", {"A"}, {}, false, {}, 0, {1}, {}, {}, {}},
        JoinCase{"noobservations", {}, {"A"}, false, {0}, 0, {}, {0}, {}, {}}),
    CaseName{});

struct FoldCase {
    const char* name;
    std::string text;
    std::string folded;
};

class FoldTest : public testing::TestWithParam<FoldCase> {};

// Folding maps one letter to one letter: ß stays, ς and ſ become σ and s, İ and ı stay, and µ
// becomes Greek μ. Bytes that are not valid UTF-8 pass through while the ASCII letters beside them
// still fold.
TEST_P(FoldTest, FoldsSimpleCase) {
    EXPECT_EQ(foldcase(GetParam().text), GetParam().folded);
}

INSTANTIATE_TEST_SUITE_P(Letters, FoldTest,
                         testing::Values(FoldCase{"ascii", "Hello, World 42", "hello, world 42"},
                                         FoldCase{"latin1", "ÀÉÎÕÜÝÞ", "àéîõüýþ"},
                                         FoldCase{"timessignandsharpsstay", "×ß÷", "×ß÷"},
                                         FoldCase{"micro", "µ", "μ"},
                                         FoldCase{"latinextendeda", "ĀĞİıĲŁŃŒŠŸŽſ", "āğİıĳłńœšÿžs"},
                                         FoldCase{"greek", "ΑΒΓΣΩΆΈΊΌΎΏΪς", "αβγσωάέίόύώϊσ"},
                                         FoldCase{"cyrillic", "ЀЁЏАЖЯ", "ѐёџажя"},
                                         FoldCase{"cyrillicpairs", "ѢҐӀӁӐ", "ѣґӏӂӑ"},
                                         FoldCase{"otherscriptsstay", "東京 Ꭰ Ａ", "東京 Ꭰ Ａ"},
                                         FoldCase{"badbytesstay", "A\xC3(B\xFF", "a\xC3(b\xFF"}),
                         CaseName{});

// Each record's value is its position. After loadrecords sorts by value, rows 1..n therefore hold
// the names in the order given.
AppState observations(const Texts& names) {
    AppState s;
    std::vector<Record> records;
    for (const std::string& n : names)
        records.push_back({n, static_cast<double>(records.size())});
    loadrecords(s, records, "test");
    return s;
}

// " Texas" trims to Texas and matches row 1. Ohio repeats among the observations, so neither Ohio
// row is lone, and neither is the Ohio feature. Both Iowa features are lone, and Iowa is listed
// once as a repeated key. The blank feature is shown as (blank).
TEST(JoinReport, CountsAndListsEachKind) {
    const AppState s = observations({"Texas", "Ohio", "Ohio", "Puerto Rico"});
    const Texts texts = {" Texas", "Guam", "Iowa", "Iowa", "Ohio", ""};
    const JoinResult r = joinobservations(s, texts, false);
    EXPECT_EQ(joinreport(r, s, texts),
              (Texts{"1 of 4 observations matched a feature.",
                     "Observations with no feature (1):", "  Puerto Rico",
                     "Features with no observation (4):", "  Guam", "  Iowa", "  Iowa", "  (blank)",
                     "Names that occur more than once among the observations (1):", "  Ohio",
                     "Keys that occur more than once among the features (1):", "  Iowa"}));
}

// With nothing lone or repeated, only the count line is written.
TEST(JoinReport, AllMatchedIsOneLine) {
    const AppState s = observations({"A", "B"});
    const Texts texts = {"B", "A"};
    EXPECT_EQ(joinreport(joinobservations(s, texts, false), s, texts),
              Texts{"2 of 2 observations matched a feature."});
}

// The leftout lines are appended verbatim under their own heading.
TEST(JoinReport, FeaturesLeftOutComeLastAsTheReaderNamesThem) {
    const AppState s = observations({"A", "B"});
    const Texts texts = {"B", "A"};
    const Texts leftout = {"Feature 3 (C): no geometry."};
    EXPECT_EQ(joinreport(joinobservations(s, texts, false), s, texts, leftout),
              (Texts{"2 of 2 observations matched a feature.",
                     "Features left out, not drawn:", "Feature 3 (C): no geometry."}));
}

// The index of the column with most matches is returned. With case kept, label matches 3, name 2
// and abbr 1, giving 3. With case ignored, name and label both match 3, and the first, 2, wins. A
// column matching nothing and an empty list both give 0.
TEST(DefaultField, TakesTheColumnWithMostMatches) {
    const AppState s = observations({"Alabama", "Alaska", "Arizona"});
    const std::vector<TextColumn> columns = {{"id", {"01", "02", "04"}},
                                             {"abbr", {"AL", "Alaska", "AZ"}},
                                             {"name", {"alabama", "Alaska", "Arizona"}},
                                             {"label", {"Alabama", "Alaska", "Arizona"}}};
    EXPECT_EQ(defaultfield(s, columns, false), 3u);
    EXPECT_EQ(defaultfield(s, columns, true), 2u); // the first of equals
    EXPECT_EQ(defaultfield(s, std::vector<TextColumn>{columns[0]}, false), 0u);
    EXPECT_EQ(defaultfield(s, {}, false), 0u);
}

// C joins row 3, which is in no class. B joins row 2, in class 1. X joins nothing. A and "A " trim
// to one repeated key, so both get 0.
TEST(FeatureClasses, FollowTheObservationsAndLeaveNoDataAtZero) {
    AppState s = observations({"A", "B", "C"});
    // loadrecords sorted by value, so rows 1..3 hold A, B, C.
    s.obsclass[1] = 2;
    s.obsclass[2] = 1;
    s.obsclass[3] = 0; // in no class
    const JoinResult r = joinobservations(s, Texts{"C", "B", "X", "A", "A "}, false);
    EXPECT_EQ(featureclasses(r, s.obsclass), (std::vector<int>{0, 1, 0, 0, 0}));
}

struct PaddingCase {
    const char* name;
    Texts names;
    Texts texts;
    ZeroPadding want;
    Texts padded; // the names' keys once padded to want.width
};

class PaddingTest : public testing::TestWithParam<PaddingCase> {};

// zeropadding proposes a width and the net number of extra matches. padnames then applies that
// width, and names that are not all digits stay as they are.
TEST_P(PaddingTest, CountsWhatLeadingZerosWouldMatch) {
    const PaddingCase& c = GetParam();
    const ZeroPadding p = zeropadding(stored(c.names), c.texts, false);
    EXPECT_EQ(p.width, c.want.width);
    EXPECT_EQ(p.gained, c.want.gained);
    Texts keys;
    for (const std::string& n : padnames(stored(c.names), p.width))
        keys.push_back(observationkey(n));
    EXPECT_EQ(keys, c.padded);
}

// In PaddingThatMakesDuplicates only "01" matched before padding. Afterwards 1 and 01 are both 01,
// a repeated name that joins nothing, while 2 and 3 now match 02 and 03: two gained minus one lost
// is 1. In MostCommonWidth three keys have width 2 and one has width 5.
const PaddingCase PADDINGS[] = {
    {"CountiesWithoutTheirZeros",
     {"1001", "1003", "6037", "48201"},
     {"01001", "01003", "06037", "48201"},
     {5, 3},
     {"01001", "01003", "06037", "48201"}},
    {"AlreadyPaddedGainsNothing",
     {"01001", "48201"},
     {"01001", "48201"},
     {5, 0},
     {"01001", "48201"}},
    {"NamesAreNeverPadded", {"Texas", "12"}, {"Texas", "0012", "0034"}, {4, 1}, {"Texas", "0012"}},
    {"NoNumericFeatureKeys", {"1", "2"}, {"Alabama", "Alaska"}, {0, 0}, {"1", "2"}},
    // Two keys padded to one join neither: the offer counts the net gain.
    {"PaddingThatMakesDuplicates",
     {"1", "01", "2", "3"},
     {"01", "02", "03"},
     {2, 1},
     {"01", "01", "02", "03"}},
    // The most common width wins; of equals, the wider.
    {"MostCommonWidth", {"7", "9"}, {"07", "09", "11", "00123"}, {2, 2}, {"07", "09"}},
    {"WiderOfEqualWidths", {"7"}, {"07", "00007"}, {5, 1}, {"00007"}},
};

// Each instance is named by its case's name field.
INSTANTIATE_TEST_SUITE_P(Join, PaddingTest, testing::ValuesIn(PADDINGS),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(PaddingOffer, SaysHowManyMore) {
    EXPECT_EQ(paddingoffer(319),
              "319 observations match only with leading zeros restored: pad them?");
}

} // namespace
} // namespace morvik
