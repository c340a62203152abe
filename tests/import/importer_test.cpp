/*
 * Tests for importing data: parsedatafile turns text into name and value records or a refusal
 * naming the line; loadrecords puts records into an AppState and works out its sums and
 * statistics; shellsort orders rows by value; importfile and importtext put the parse and the load
 * together. The tests check the state after a good import, that a failed import leaves it as it
 * was, and that the class column never moves while names and values are sorted. The order that
 * equal values end in is checked against a step-by-step reference sort on random tables. The parse
 * cases cover line ends, quoting, encodings, NUL bytes and the record limit.
 */
#include "import/importer.h"

#include "output/results.h"
#include "state/numforms.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>

namespace morvik {
namespace {

// The trailing slash lets file names be appended straight on.
const std::string DATA = std::string(MORVIK_TESTDATA) + "/import/";

// Expected names go through fitname because readname gives names in that form.
std::string padded(const std::string& name) {
    return fitname(name);
}

// Rows end sorted by value, so Wisconsin (23) comes first and Maine (6732) last; strform writes 15
// significant digits, with a leading space where a minus sign would go.
TEST(Import, ReadsSortsAndSummarises) {
    AppState s;
    const ImportResult r = importfile(s, DATA + "states3.txt", "Sample data");
    ASSERT_EQ(r.status, ImportStatus::Success);
    EXPECT_EQ(r.message, "Data successfully imported.");
    EXPECT_EQ(s.title, "Sample data");
    ASSERT_EQ(s.nobs, 3);
    EXPECT_EQ(readname(s, 1), padded("Wisconsin"));
    EXPECT_EQ(readname(s, 2), padded("Arkansas"));
    EXPECT_EQ(readname(s, 3), padded("Maine"));
    EXPECT_EQ(s.obsvalue[1], 23);
    EXPECT_EQ(s.obsvalue[3], 6732);
    EXPECT_EQ(s.minval, 23);
    EXPECT_EQ(s.maxval, 6732);
    EXPECT_EQ(s.gap, 0.1);
    EXPECT_EQ(strform(s.meanval), " 2404.33333333333");
    EXPECT_EQ(strform(s.stdev), " 3754.17505363473");
}

// A negative minimum gives a negative gap (-2 here), where states3.txt, with a positive minimum,
// gave 0.1.
TEST(Import, NegativeMinimumGivesNegativeGap) {
    AppState s;
    ASSERT_EQ(importfile(s, DATA + "negative.txt", "t").status, ImportStatus::Success);
    EXPECT_EQ(s.gap, -2);
    EXPECT_EQ(strform(s.meanval), "-1.66666666666667");
    EXPECT_EQ(strform(s.stdev), " 16.0727512683216");
}

// The class set by hand at row 2 is part of the snapshot, so a failed import must not reset
// classes either.
TEST(Import, FailuresChangeNothing) {
    AppState s;
    ASSERT_EQ(importfile(s, DATA + "states3.txt", "First").status, ImportStatus::Success);
    s.obsclass[2] = 4;
    const AppState before = s;
    const ImportResult missing = importfile(s, DATA + "no-such-file.txt", "Second");
    EXPECT_EQ(missing.status, ImportStatus::CannotOpen);
    EXPECT_EQ(missing.message, "Problem accessing data.  Please fix it.");
    // Giving the folder itself as the file fails to open, just as a missing file does.
    EXPECT_EQ(importfile(s, DATA, "Second").status, ImportStatus::CannotOpen);
    const ImportResult bad = importfile(s, DATA + "bad_line2.txt", "Second");
    EXPECT_EQ(bad.status, ImportStatus::Refused);
    EXPECT_EQ(bad.message, "Problem reading data at line 2: there is no comma after the name.  "
                           "Please fix it.");
    EXPECT_EQ(s.title, "First");
    EXPECT_EQ(s.nobs, before.nobs);
    EXPECT_EQ(s.obsname, before.obsname);
    EXPECT_EQ(s.obsvalue, before.obsvalue);
    EXPECT_EQ(s.obsclass, before.obsclass);
    EXPECT_EQ(s.stdev, before.stdev);
}

// obsclass is set before any load and stays 2 across both loads, while the count, sum and mean are
// worked out from the second load alone.
TEST(Import, SecondImportRestartsSumsAndKeepsClasses) {
    AppState s;
    s.obsclass[1] = 2;
    loadrecords(s, {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}, "four");
    loadrecords(s, {{"x", 10}, {"y", 20}}, "two");
    EXPECT_EQ(s.nobs, 2);
    EXPECT_EQ(s.sumval, 30);
    EXPECT_EQ(s.meanval, 15);
    EXPECT_EQ(s.obsclass[1], 2);
    EXPECT_EQ(readname(s, 3), padded("c")); // rows above nobs keep the earlier import
}

// stdev is set to 99 first, so a load that left it alone would fail; three values of 0.1 may leave
// a tiny rounding residue, hence the bounds instead of exact zero.
TEST(Import, OneRecordOrEqualValuesGiveZeroDeviation) {
    AppState s;
    s.stdev = 99;
    loadrecords(s, {{"only", 7}}, "one");
    EXPECT_EQ(s.stdev, 0);
    EXPECT_EQ(s.minval, 7);
    EXPECT_EQ(s.maxval, 7);
    s.stdev = 99;
    loadrecords(s, std::vector<Record>(3, Record{"same", 0.1}), "ties");
    EXPECT_GE(s.stdev, 0); // never NaN, never the earlier deviation
    EXPECT_LT(s.stdev, 1e-6);
}

// The first letter of each name, in row order, spells the order of the rows.
std::string order(const AppState& s) {
    std::string out;
    for (int i = 1; i <= s.nobs; ++i)
        out += readname(s, i)[0];
    return out;
}

// Equal values are exchanged because the sort stops only on a strictly greater value. With three
// ties the gap is 1 and every step swaps: abc becomes bac, then bca, then cba.
TEST(Shellsort, EqualValuesEndInFixedOrder) {
    AppState s;
    loadrecords(s, {{"a", 1}, {"b", 1}, {"c", 1}}, "");
    EXPECT_EQ(order(s), "cba");
    loadrecords(s, {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 1}}, "");
    EXPECT_EQ(order(s), "baced");
    loadrecords(s, {{"p", 5}, {"q", 3}}, "");
    EXPECT_EQ(order(s), "qp");
}

// The values (i*7919)%1000 - 500.5 repeat and go below zero; the classes i % 15 are filled in
// before the load and must stay in the same rows.
TEST(Shellsort, ClassesStayInPlaceAndLargeTablesSort) {
    AppState s;
    std::vector<Record> recs;
    for (int i = 0; i < MAXOBS; ++i)
        recs.push_back({"r" + std::to_string(i), (i * 7919) % 1000 - 500.5});
    for (int i = 1; i <= MAXOBS; ++i)
        s.obsclass[i] = static_cast<std::int16_t>(i % 15);
    loadrecords(s, recs, "big");
    ASSERT_EQ(s.nobs, MAXOBS);
    for (int i = 2; i <= s.nobs; ++i)
        ASSERT_LE(s.obsvalue[i - 1], s.obsvalue[i]);
    for (int i = 1; i <= MAXOBS; ++i)
        ASSERT_EQ(s.obsclass[i], i % 15);
    EXPECT_GT(s.stdev, 0);
}

// The exchanging steps of the sort exactly as written, exchange by exchange:
// the reference for the order in which equal values end up.
void literalshellsort(AppState& s) {
    const int n = s.nobs;
    // The gap doubles from 2 until it reaches n, then each pass uses (gap-1)/2, giving gaps of the
    // form 2^m-1. For n = 5 that is 8, then 3 and 1; for n = 3000 it is 4096, then 2047 down to 1.
    int inc = 2;
    do
        inc *= 2;
    while (inc < n);
    for (inc = (inc - 1) / 2; inc > 0; inc = (inc - 1) / 2) {
        for (int i = 1; i <= n - inc; ++i) {
            // Each row sinks back in steps of the gap while the row above it is not greater; names
            // move with values, but classes do not.
            for (int j = i; j > 0; j -= inc) {
                const int k = j + inc;
                if (s.obsvalue[k] > s.obsvalue[j]) break;
                std::swap(s.obsvalue[j], s.obsvalue[k]);
                std::swap(s.obsname[j], s.obsname[k]);
            }
        }
    }
}

struct TieCase {
    const char* name;
    std::function<double(std::mt19937_64&)> draw;
};

class ShellsortTies : public testing::TestWithParam<TieCase> {};

// Random tables of 1 to 3000 rows, each name unique, so that any difference
// in the order of equal values shows; the class column must not move.
TEST_P(ShellsortTies, MatchesTheExchangingSteps) {
    // Each case draws its own sequence, seeded from the case name.
    std::mt19937_64 rng(std::hash<std::string>{}(GetParam().name));
    std::uniform_real_distribution<double> logn(0, std::log(3000.0));
    for (int round = 0; round < 30; ++round) {
        // Round 0 always uses the largest table. Sizes after that are log-uniform between 1 and
        // 2999, so small tables come up as often as large ones.
        const int n = round == 0 ? 3000 : static_cast<int>(std::exp(logn(rng)));
        SCOPED_TRACE(testing::Message() << "round " << round << ", n " << n);
        AppState fast;
        fast.nobs = static_cast<std::int16_t>(n);
        for (int i = 1; i <= n; ++i) {
            fast.obsvalue[i] = GetParam().draw(rng);
            fast.obsname[i] = fitname("r" + std::to_string(i));
            fast.obsclass[i] = static_cast<std::int16_t>(i % 7);
        }
        AppState literal = fast;
        shellsort(fast);
        literalshellsort(literal);
        for (int i = 1; i <= n; ++i) {
            ASSERT_EQ(fast.obsname[i], literal.obsname[i]) << "row " << i;
            // Comparing bits tells -0 from +0, which == would treat as equal.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(fast.obsvalue[i]),
                      std::bit_cast<std::uint64_t>(literal.obsvalue[i]))
                << "row " << i;
            ASSERT_EQ(fast.obsclass[i], i % 7) << "row " << i;
        }
    }
}

// A whole number from 0 to values-1, returned as a double, so ties are frequent.
double among(std::mt19937_64& rng, int values) {
    return std::uniform_int_distribution<int>(0, values - 1)(rng);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ShellsortTies,
    testing::Values(TieCase{"allequal", [](std::mt19937_64&) { return 4.5; }},
                    TieCase{"twovalues", [](std::mt19937_64& r) { return among(r, 2); }},
                    TieCase{"tenvalues", [](std::mt19937_64& r) { return among(r, 10) - 5; }},
                    TieCase{"hundredvalues", [](std::mt19937_64& r) { return among(r, 100); }},
                    TieCase{"distinct",
                            [](std::mt19937_64& r) {
                                return std::uniform_real_distribution<double>(-1e6, 1e6)(r);
                            }},
                    // -0 and +0 compare equal, so they are ties like any other.
                    TieCase{"signedzeros",
                            [](std::mt19937_64& r) { return among(r, 2) != 0 ? 0.0 : -0.0; }}),
    CaseName{});

// records defaults to 0, so a refused case expects no records.
struct FileCase {
    const char* name;
    std::string text;
    std::string error; // empty: accepted
    std::size_t records = 0;
    std::string lastname = {}; // the name of the last record, when given
};

class ParseTest : public testing::TestWithParam<FileCase> {};

TEST_P(ParseTest, AcceptsOrRefusesWithLine) {
    const FileCase& c = GetParam();
    const ParseResult r = parsedatafile(c.text);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.records.size(), c.records);
    // The last name is checked only when a case gives one and records were read.
    if (!c.lastname.empty() && !r.records.empty()) {
        EXPECT_EQ(r.records.back().name, c.lastname);
    }
}

// n lines of the form "nI, I", each ending in CR LF.
std::string manylines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "n" + std::to_string(i) + ", " + std::to_string(i) + "\r\n";
    return text;
}

// Builds the refusal message for a fault at a given line.
std::string fault(int line, const std::string& what) {
    return "Problem reading data at line " + std::to_string(line) + ": " + what +
           ".  Please fix it.";
}

// A file in UTF-16 with its byte-order mark.
std::string utf16(std::u16string_view text, bool bigendian) {
    // The mark is FE FF for big-endian and FF FE for little-endian; each 16-bit unit then goes out
    // as two bytes in that order.
    std::string bytes = bigendian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes += bigendian ? high : low;
        bytes += bigendian ? low : high;
    }
    return bytes;
}

// Built from a count and a char, since a "\0" inside a literal would cut the string short there.
const std::string NUL(1, '\0');

INSTANTIATE_TEST_SUITE_P(
    Files, ParseTest,
    testing::Values(
        FileCase{"CrLf", "a, 1\r\nb, 2\r\n", "", 2}, FileCase{"NoFinalEnd", "a, 1\r\nb, 2", "", 2},
        FileCase{"LfOnly", "a, 1\nb, 2\n", "", 2},
        FileCase{"BlankLines", "\r\na, 1\r\n   \r\n\tb, 2\r\n\r\n", "", 2},
        FileCase{"Bom",
                 "\xEF\xBB\xBF"
                 "a, 1\r\n",
                 "", 1},
        FileCase{"QuotedComma", "\"Washington, DC\", 7\r\n", "", 1},
        FileCase{"Exponent", "a, -1.5E3\r\na, +2e-2 \r\n", "", 2},
        FileCase{"Thousand", manylines(1000), "", 1000},
        FileCase{"Empty", "", "Problem reading data: the file holds no records.  Please fix it."},
        FileCase{"OnlyBlank", "\r\n  \r\n",
                 "Problem reading data: the file holds no records.  Please fix it."},
        FileCase{"Full", manylines(MAXOBS), "", MAXOBS},
        FileCase{"TooMany", manylines(MAXOBS + 1),
                 fault(32768, "the file holds more than 32,767 records")},
        FileCase{"NoComma", "a, 1\r\n\r\nb 2\r\n", fault(3, "there is no comma after the name")},
        FileCase{"OpenQuote", "\"abc, 5\r\n", fault(1, "the name has no closing quote")},
        FileCase{"TextAfterQuote", "\"ab\"c, 5\r\n", fault(1, "there is no comma after the name")},
        FileCase{"NoValue", "a,   \r\n", fault(1, "the value is missing")},
        FileCase{"QuotedValue", "a, \"5\"\r\n", fault(1, "the value is quoted")},
        FileCase{"Word", "a, five\r\n", fault(1, "the value is not a number")},
        FileCase{"TrailingText", "a, 5 kg\r\n", fault(1, "the value is not a number")},
        FileCase{"ThreeFields", "a, 5, 6\r\n", fault(1, "the line has more than two fields")},
        FileCase{"Infinite", "a, 1e999\r\n", fault(1, "the value is too large")},
        FileCase{"NaN", "a, nan\r\n", fault(1, "the value is not a number")},
        FileCase{"DoubledQuote", "\"q\"\"uote\", 3\r\n", "", 1, "q\"uote"},
        FileCase{"QuotesAlone", "\"\"\"\"\"\", 3\r\n", "", 1, "\"\""},
        FileCase{"DoubledQuoteComma", "b, 1\r\n \"a\"\", b\" , 2\r\n", "", 2, "a\", b"},
        FileCase{"DoubledQuoteUnclosed", "\"ab\"\", 5\r\n",
                 fault(1, "the name has no closing quote")},
        FileCase{"LoneCr", "a, 1\rb, 2\r", "", 2, "b"},
        FileCase{"LoneCrBlank", "a, 1\r\r\rb, 2", "", 2, "b"},
        FileCase{"LoneCrLines", "a, 1\rb, 2\r\rc 3\r",
                 fault(4, "there is no comma after the name")},
        FileCase{"MixedEnds", "a, 1\r\nb, 2\nc, 3\rd 4\r\n",
                 fault(4, "there is no comma after the name")},
        FileCase{"LfCr", "a, 1\n\rb 2", fault(3, "there is no comma after the name")},
        FileCase{"Utf16Le", utf16(u"a, 1\r\nQu\u00E9bec, 2\r\n", false), "", 2,
                 "Qu\xC3\xA9"
                 "bec"},
        FileCase{"Utf16Be", utf16(u"a, 1\r\nQu\u00E9bec, 2", true), "", 2,
                 "Qu\xC3\xA9"
                 "bec"},
        FileCase{"Utf16Pair", utf16(u"\U0001F600\u20AC, 1\r", false), "", 1,
                 "\xF0\x9F\x98\x80\xE2\x82\xAC"},
        FileCase{"Utf16LoneCr", utf16(u"a, 1\rb, 2\rc 3", true),
                 fault(3, "there is no comma after the name")},
        FileCase{"Utf16LoneHigh", utf16(u"a, 1\r\n\xD83Dx, 2\r\n", false),
                 fault(2, "the text is not valid UTF-16")},
        FileCase{"Utf16LoneLow", utf16(u"\xDE00, 1\r\n", true),
                 fault(1, "the text is not valid UTF-16")},
        FileCase{"Utf16HighAtEnd", utf16(u"a, 1\r\nb, 2\r\n\xD83D", false),
                 fault(3, "the text is not valid UTF-16")},
        FileCase{"Utf16OddByte", utf16(u"a, 1\rb, 2", false) + "x",
                 fault(2, "the text is not valid UTF-16")},
        FileCase{"Utf16WithoutMark",
                 std::string("a\0,\0 \0"
                             "1\0",
                             8),
                 fault(1, "the name holds a NUL character")},
        FileCase{"NulName", "a, 1\r\nb" + NUL + "c, 2\r\n",
                 fault(2, "the name holds a NUL character")},
        FileCase{"NulQuoted", "\"b" + NUL + "\", 2\r\n",
                 fault(1, "the name holds a NUL character")},
        FileCase{"NulValue", "b, 2" + NUL + "\r\n", fault(1, "the value is not a number")}),
    CaseName{});

// Spaces around a name and before the comma are dropped, and a quoted name keeps its comma.
TEST(Parse, NamesAreReadAsTheyStand) {
    const ParseResult r = parsedatafile("  \"Washington, DC\" , 7\r\nMaine   , 6732\r\n");
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[0].name, "Washington, DC");
    EXPECT_EQ(r.records[0].value, 7);
    EXPECT_EQ(fitname(r.records[1].name), fitname("Maine"));
}

// The results file quotes a name that holds a comma or a quote and doubles
// the quotes inside; such a name reads back as it was.
TEST(Parse, NamesOfTheResultsFileReadBack) {
    // Each name goes through csvtext, the quoting the results file uses, and must parse back
    // unchanged.
    for (const std::string name :
         {"q\"uote", "Washington, DC", "\"", "\"\"", "a\"\", b\"", "x,\""}) {
        const ParseResult r = parsedatafile(csvtext(name) + ", 3\r\n");
        ASSERT_EQ(r.records.size(), 1u) << name;
        EXPECT_EQ(r.records[0].name, name);
    }
}

// A byte that is not valid UTF-8 is taken as Windows-1252 and turned into UTF-8, so E9 becomes é;
// text that is already UTF-8 is kept as it stands.
TEST(Parse, OldFilesAreReadAsWindows1252) {
    const ParseResult latin = parsedatafile("Qu\xE9"
                                            "bec, 8\r\n");
    ASSERT_EQ(latin.records.size(), 1u);
    EXPECT_EQ(latin.records[0].name, "Qu\xC3\xA9"
                                     "bec");
    const ParseResult utf8 = parsedatafile("Qu\xC3\xA9"
                                           "bec, 8\r\n");
    EXPECT_EQ(utf8.records[0].name, "Qu\xC3\xA9"
                                    "bec");
}

// About 60 MB, just below the size limit of a data file.
TEST(Import, FullTableWithLongNames) {
    // Each line is a digit and 1829 x's for the name, then the value MAXOBS - i, so the values
    // fall from MAXOBS down to 1.
    std::string text;
    for (int i = 0; i < MAXOBS; ++i)
        text += std::to_string(i % 10) + std::string(1829, 'x') + ", " +
                std::to_string(MAXOBS - i) + "\r\n";
    // Checks that the table really reaches the size the test is meant to cover.
    ASSERT_GT(text.size(), 60'000'000u);
    AppState s;
    ASSERT_EQ(importtext(s, text, "long names").status, ImportStatus::Success);
    EXPECT_EQ(s.nobs, MAXOBS);
    // The last record holds the least value.
    EXPECT_EQ(readname(s, 1), std::to_string((MAXOBS - 1) % 10) + std::string(24, 'x'));
    // The first record, with the greatest value, ends in the last row.
    EXPECT_EQ(s.obsvalue[MAXOBS], MAXOBS);
}

} // namespace
} // namespace morvik
