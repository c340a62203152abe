/*
 * Tests the text-table reader and the import of one table column into the application state.
 * parsetable turns bytes into named columns of verbatim string cells, plus the source line of each
 * row, or an error that names the file, line and column. readtable does the same from a path after
 * checking what the path is. importtable then takes a Variable (key column, value column, optional
 * denominator column, scale) and fills an AppState, or refuses with a message and leaves the state
 * as it was.
 */
#include "import/table.h"

#include "import/importer.h"

#include "casename.h"
#include "filetest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace morvik {
namespace {

// at() makes a request past the last column throw and fail the test rather than read out of range.
std::vector<std::string> cellsof(const Table& t, std::size_t column) {
    return t.columns.at(column).cells;
}

std::vector<std::string> names(const Table& t) {
    std::vector<std::string> n;
    for (const TableColumn& c : t.columns)
        n.push_back(c.name);
    return n;
}

struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> keys;   // column 0
    std::vector<std::string> values; // column 1
    // The line on which each row starts; a quoted cell that spans lines pushes later rows further
    // down.
    std::vector<std::size_t> lines;
};

class TableReads : public testing::TestWithParam<ReadCase> {};

TEST_P(TableReads, KeepsCellsVerbatim) {
    const ReadCase& c = GetParam();
    const TableRead r = parsetable(c.bytes, "t.csv");
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.table.columns.size(), 2u);
    EXPECT_EQ(names(r.table), (std::vector<std::string>{"id", "v"}));
    EXPECT_EQ(cellsof(r.table, 0), c.keys);
    EXPECT_EQ(cellsof(r.table, 1), c.values);
    EXPECT_EQ(r.table.lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TableReads,
    testing::Values(
        ReadCase{"Comma", "id,v\n01001,5\n02,6\n", {"01001", "02"}, {"5", "6"}, {2, 3}},
        ReadCase{"Semicolon", "id;v\r\na;1,5\r\nb;2\r\n", {"a", "b"}, {"1,5", "2"}, {2, 3}},
        ReadCase{"Tab", "id\tv\na, b\t1\n", {"a, b"}, {"1"}, {2}},
        ReadCase{"LoneCarriageReturns", "id,v\ra,1\rb,2", {"a", "b"}, {"1", "2"}, {2, 3}},
        ReadCase{"QuotedDelimiterAndQuotes",
                 "id,v\n\"Dona Ana, NM\",\"5,024\"\n\"say \"\"hi\"\"\",\"\"\n",
                 {"Dona Ana, NM", "say \"hi\""},
                 {"5,024", ""},
                 {2, 3}},
        ReadCase{"LineEndsInsideQuotes",
                 "id,v\n\"two\nlines\",1\n\"cr\r\nlf\",2\nlast,3\n",
                 {"two\nlines", "cr\r\nlf", "last"},
                 {"1", "2", "3"},
                 {2, 4, 6}},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBFid,v\nx,1\n", {"x"}, {"1"}, {2}},
        ReadCase{"Windows1252", "id,v\nP\xE9rez,1\n", {"P\xC3\xA9rez"}, {"1"}, {2}},
        ReadCase{
            "Utf16", std::string("\xFF\xFEi\0d\0,\0v\0\n\0x\0,\0001\0", 18), {"x"}, {"1"}, {2}},
        ReadCase{"HeaderNamesTrimmed", " id , v\nx,1\n", {"x"}, {"1"}, {2}},
        ReadCase{"EmptyRowsSkipped", "id,v\n\nx,1\n,\n\ny,2\n", {"x", "y"}, {"1", "2"}, {3, 6}}),
    CaseName());

struct RefuseCase {
    const char* name;
    std::string bytes;
    std::string error;
};

class TableRefuses : public testing::TestWithParam<RefuseCase> {};

TEST_P(TableRefuses, NamesLineAndColumn) {
    const RefuseCase& c = GetParam();
    const TableRead r = parsetable(c.bytes, "t.csv");
    EXPECT_EQ(r.error, c.error);
    // A refused read leaves no columns and no rows behind.
    EXPECT_TRUE(r.table.columns.empty());
    EXPECT_EQ(r.table.rows(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TableRefuses,
    testing::Values(
        RefuseCase{"Empty", "", "t.csv: the file is empty"},
        RefuseCase{"OnlyBlankLines", "\r\n \n", "t.csv: the file is empty"},
        RefuseCase{"HeaderOnly", "id,v\r\n", "t.csv: the table has a header but no rows"},
        RefuseCase{"NoDelimiter", "id\n1\n",
                   "t.csv: line 1: no comma, semicolon or tab separates the column names"},
        RefuseCase{"RepeatedColumn", "id,v,v\n1,2,3\n",
                   "t.csv: line 1: the column name \"v\" is repeated"},
        RefuseCase{"UnnamedColumn", "id,,v\n1,2,3\n", "t.csv: line 1: column 2 has no name"},
        RefuseCase{"FewerFields", "id,v\na,1\nb\n",
                   "t.csv: line 3: 1 field where the header has 2"},
        RefuseCase{"MoreFields", "id,v\n\"a\nb\",1\nc,2,3\n",
                   "t.csv: line 4: 3 fields where the header has 2"},
        RefuseCase{"UnterminatedQuote", "id,v\na,1\nb,\"2\nc,3\n",
                   "t.csv: line 3, column \"v\": the quote is not closed"},
        RefuseCase{"TextAfterQuote", "id,v\n\"a\"b,1\n",
                   "t.csv: line 2, column \"id\": text follows the closing quote"},
        RefuseCase{"BinaryGarbage", std::string("id,v\nx,1\n\x89PNG\0\x1a", 15),
                   "t.csv: line 3: a NUL character: this is not a text table"},
        RefuseCase{"BrokenUtf16", std::string("\xFF\xFEi\0d\0,\0v\0\n\0\x00\xD8", 14),
                   "t.csv: line 2: the text is not valid UTF-16"}),
    CaseName());

// Builds a header and n rows with key i and value i % 7; row i lands on line i + 1.
std::string rows(int n) {
    std::string text = "id,v\n";
    for (int i = 1; i <= n; ++i)
        text += std::to_string(i) + "," + std::to_string(i % 7) + "\n";
    return text;
}

TEST(Table, HoldsAtMost32767Rows) {
    EXPECT_EQ(parsetable(rows(MAXOBS), "t").table.rows(), static_cast<std::size_t>(MAXOBS));
    const TableRead over = parsetable(rows(MAXOBS + 1), "t");
    EXPECT_EQ(over.error, "t: line 32769: the table holds more than 32,767 rows");
}

class TableFile : public TempFolderTest {
  protected:
    // Binary mode keeps line ends as given; the stream is a temporary, so it is closed and flushed
    // before the path is returned.
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(TableFile, RefusesWhatIsNotAFile) {
    const std::string folder = dir.string();
    EXPECT_EQ(readtable(folder).error, folder + ": this is a folder, not a table");
    const std::string fifo = (dir / "fifo").string();
    // mkfifo makes a named pipe, which readtable must refuse by its file type, since opening a
    // pipe that has no writer waits.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(readtable(fifo).error, fifo + ": this is not a regular file");
    const std::string missing = (dir / "none.csv").string();
    EXPECT_EQ(readtable(missing).error, missing + ": No such file or directory");
}

// Past the first part read, the rest is read on; a huge file is refused at
// the row limit from its first part.
TEST_F(TableFile, ReadsLargeFilesInPartsAndStopsAtTheRowLimit) {
    std::string wide = "id,v\n";
    const std::string filler(200, 'x');
    // Each row carries a 200-character key, about 6 MB in all, so reading runs past the first
    // part; the last cell shows nothing was cut.
    for (int i = 1; i <= 30000; ++i)
        wide += filler + std::to_string(i) + "," + std::to_string(i) + "\n";
    const TableRead r = readtable(write("wide.csv", wide));
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.table.rows(), 30000u);
    EXPECT_EQ(r.table.columns[0].cells.back(), filler + "30000");

    const std::string path = (dir / "huge.csv").string();
    {
        std::ofstream huge(path, std::ios::binary);
        // substr(5) drops the five characters of the id,v header, so each block holds only data
        // rows; 100 blocks give 2,000,000 rows.
        const std::string block = rows(20000).substr(5);
        huge << "id,v\n";
        for (int i = 0; i < 100; ++i) // about 18 MB
            huge << block;
    }
    const TableRead big = readtable(path);
    EXPECT_EQ(big.error, path + ": line 32769: the table holds more than 32,767 rows");
}

TEST_F(TableFile, RefusesAFileTooLargeForItsRows) {
    const std::string path = (dir / "long.csv").string();
    {
        std::ofstream f(path, std::ios::binary);
        f << "id,v\n";
        // 70 rows with cells of 1 << 20 bytes, about 70 MB, stay far under the row limit, so this
        // refusal comes from size against row count, not from counting rows.
        const std::string cell(1 << 20, 'y');
        for (int i = 0; i < 70; ++i)
            f << cell << i << ",1\n";
    }
    EXPECT_EQ(readtable(path).error, path + ": the file is too large to be a table");
}

// A table's import against the same observations imported from a data file.
TEST(TableImport, FillsTheStateAsADataFileImportDoes) {
    const TableRead r = parsetable("id,v\nMaine,6732\nArkansas,457\nWisconsin,23\n", "t");
    ASSERT_EQ(r.error, "");
    AppState fromtable;
    // The braces give the key column, the value column, an empty denominator meaning none, and a
    // scale of 1.
    const TableImport done = importtable(fromtable, r.table, {"id", "v", "", 1}, "States");
    ASSERT_TRUE(done.done);
    EXPECT_EQ(done.message, "3 observations imported; 0 rows left out");
    AppState fromfile;
    // importtext reads the same observations in data-file form, so the two paths can be compared
    // field by field.
    ASSERT_EQ(importtext(fromfile, "Maine,6732\nArkansas,457\nWisconsin,23\n", "States").status,
              ImportStatus::Success);
    EXPECT_EQ(fromtable.nobs, fromfile.nobs);
    EXPECT_EQ(fromtable.obsname, fromfile.obsname);
    EXPECT_EQ(fromtable.obsvalue, fromfile.obsvalue);
    EXPECT_EQ(fromtable.obsorder, fromfile.obsorder);
    // Pointers to members let every derived statistic be compared exactly in one loop.
    for (const auto field :
         {&AppState::sumval, &AppState::sumsq, &AppState::meanval, &AppState::stdev,
          &AppState::minval, &AppState::maxval, &AppState::gap})
        EXPECT_EQ(fromtable.*field, fromfile.*field);
    EXPECT_EQ(fromtable.title, "States");
    // Sorted by value, each row keeps its key and where it was read.
    EXPECT_EQ(fromtable.obskey, (std::vector<std::string>{"", "Wisconsin", "Arkansas", "Maine"}));
    // Slot 0 is unused. Sorting by value puts Wisconsin (23, row 3) first, then Arkansas (457, row
    // 2) and Maine (6732, row 1), which gives 0, 3, 2, 1.
    EXPECT_EQ(fromtable.obsorder, (std::vector<std::int16_t>{0, 3, 2, 1}));
    EXPECT_TRUE(fromfile.obskey.empty());
}

TEST(TableImport, KeepsLongKeysWholeAndCutsTheirNames) {
    const std::string key = "00000000001111111111222222222233";
    const TableRead r = parsetable("id,v\n" + key + ",1\n", "t");
    AppState s;
    ASSERT_TRUE(importtable(s, r.table, {"id", "v", "", 1}, "t").done);
    EXPECT_EQ(s.obskey[1], key);
    // The 32-character key is kept whole in obskey, while obsname keeps only its first NAMELEN
    // characters.
    EXPECT_EQ(s.obsname[1], key.substr(0, NAMELEN));
}

TEST(TableImport, LeavesOutMissingValuesAndZeroDenominators) {
    // Rows a to g hold forms of a missing value in v; h, i and j have a number in v but zero, NA
    // or an empty string in pop.
    const TableRead r = parsetable("id,v,pop\n"
                                   "a,,10\nb,NA,10\nc,NaN,10\nd,-,10\ne,..,10\nf,(X),10\n"
                                   "g, NA ,10\nh,3,0\ni,3,NA\nj,3,\"\"\nk,-3,60\n",
                                   "t");
    ASSERT_EQ(r.error, "");
    AppState s;
    const TableImport plain = importtable(s, r.table, {"id", "v", "", 1}, "t");
    ASSERT_TRUE(plain.done) << plain.message;
    // With no denominator only v counts: the seven missing rows are left out, and h, i, j and k
    // are imported.
    EXPECT_EQ(plain.message, "4 observations imported; 7 rows left out");
    EXPECT_EQ(plain.leftout, (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g"}));
    // With pop as the denominator, h, i and j are left out as well, so only k remains. Its value
    // is -3 / 60 * 100 = -5, written in the same order so the double compares exactly.
    const TableImport ratio = importtable(s, r.table, {"id", "v", "pop", 100}, "t");
    ASSERT_TRUE(ratio.done) << ratio.message;
    EXPECT_EQ(ratio.message, "1 observations imported; 10 rows left out");
    EXPECT_EQ(ratio.leftout.back(), "j");
    EXPECT_EQ(s.obsvalue[1], -3.0 / 60 * 100);
    EXPECT_EQ(s.obskey[1], "k");
}

struct VariableCase {
    const char* name;
    std::string table;
    Variable variable;
    std::vector<double> values; // sorted
};

class Variables : public testing::TestWithParam<VariableCase> {};

TEST_P(Variables, ReadAsTheDataFileReadsValues) {
    const VariableCase& c = GetParam();
    const TableRead r = parsetable(c.table, "t");
    ASSERT_EQ(r.error, "");
    AppState s;
    const TableImport done = importtable(s, r.table, c.variable, "t");
    ASSERT_TRUE(done.done) << done.message;
    // obsvalue is 1-based and the expected list is 0-based, hence i - 1.
    ASSERT_EQ(s.nobs, static_cast<int>(c.values.size()));
    for (int i = 1; i <= s.nobs; ++i)
        EXPECT_EQ(s.obsvalue[i], c.values[static_cast<std::size_t>(i - 1)]) << i;
}

// Spaces around a number, a leading point and a plus sign are accepted; comma grouping is read
// inside quoted cells. In RatioPer100000 the values are 1 / 1000 * 100000 = 100, 3 / 3000 * 100000
// = 100 and 9 / 4500 * 100000 = 200. In RatioScaleOne they are -2 / 4 = -0.5 and 1 / 4 = 0.25.
INSTANTIATE_TEST_SUITE_P(
    Table, Variables,
    testing::Values(
        VariableCase{"Forms", "k,v\na, 1.5e3 \nb,-.25\nc,+7\n", {"k", "v", "", 1}, {-.25, 7, 1500}},
        VariableCase{"QuotedThousands",
                     "k,v\na,\"5,024,279\"\nb,\"-1,000.5\"\nc,12\n",
                     {"k", "v", "", 1},
                     {-1000.5, 12, 5024279}},
        VariableCase{"RatioPer100000",
                     "k,sid,births\na,1,1000\nb,3,3000\nc,9,4500\n",
                     {"k", "sid", "births", 100000},
                     {1.0 / 1000 * 100000, 3.0 / 3000 * 100000, 9.0 / 4500 * 100000}},
        VariableCase{"RatioScaleOne", "k;a;b\nx;1;4\ny;-2;4\n", {"k", "a", "b", 1}, {-.5, .25}}),
    CaseName());

// With a denominator the title reads numerator per scale denominator, with the scale grouped by
// thousands; a scale of 1 shows no number.
TEST(TableImport, TitlesItsVariable) {
    EXPECT_EQ(variabletitle({"fips", "rate", "", 1}), "rate");
    EXPECT_EQ(variabletitle({"FIPS", "SID74", "BIR74", 100000}), "SID74 per 100,000 BIR74");
    EXPECT_EQ(variabletitle({"FIPS", "SID74", "BIR74", 1000}), "SID74 per 1,000 BIR74");
    EXPECT_EQ(variabletitle({"FIPS", "SID74", "BIR74", 1}), "SID74 per BIR74");
}

struct ImportRefuseCase {
    const char* name;
    std::string table;
    Variable variable;
    std::string message;
};

class ImportRefuses : public testing::TestWithParam<ImportRefuseCase> {};

TEST_P(ImportRefuses, NamesLineAndColumnAndChangesNothing) {
    const ImportRefuseCase& c = GetParam();
    const TableRead r = parsetable(c.table, "t.csv");
    ASSERT_EQ(r.error, "");
    AppState s;
    // Two records titled before make a non-empty state, so the test can show that a refusal leaves
    // everything, title included, unchanged.
    loadrecords(s, {{"kept", 1}, {"also", 2}}, "before");
    const AppState before = s;
    const TableImport refused = importtable(s, r.table, c.variable, "after");
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(refused.message, c.message);
    EXPECT_EQ(s.title, "before");
    EXPECT_EQ(s.nobs, before.nobs);
    EXPECT_EQ(s.obsname, before.obsname);
    EXPECT_EQ(s.obsvalue, before.obsvalue);
    EXPECT_EQ(s.obsorder, before.obsorder);
    EXPECT_EQ(s.obskey, before.obskey);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImportRefuses,
    testing::Values(
        ImportRefuseCase{"NotANumber",
                         "k,pop2020\n\"a\nb\",1\nc,12 people\n",
                         {"k", "pop2020", "", 1},
                         "t.csv: line 4, column \"pop2020\": not a number"},
        ImportRefuseCase{"UnquotedThousands",
                         "k\tv\na\t5,024,279\n",
                         {"k", "v", "", 1},
                         "t.csv: line 2, column \"v\": not a number"},
        ImportRefuseCase{"BadGrouping",
                         "k,v\na,\"50,24\"\n",
                         {"k", "v", "", 1},
                         "t.csv: line 2, column \"v\": not a number"},
        ImportRefuseCase{"TooLarge",
                         "k,v\na,1e145\n",
                         {"k", "v", "", 1},
                         "t.csv: line 2, column \"v\": the value is too large to class"},
        ImportRefuseCase{"TooSmall",
                         "k,v\na,1e-200\n",
                         {"k", "v", "", 1},
                         "t.csv: line 2, column \"v\": the value is too small to class"},
        ImportRefuseCase{"Overflow",
                         "k,v\na,1e999\n",
                         {"k", "v", "", 1},
                         "t.csv: line 2, column \"v\": the value is too large"},
        ImportRefuseCase{"BadDenominator",
                         "k,v,p\na,1,2\nb,1,x\n",
                         {"k", "v", "p", 1},
                         "t.csv: line 3, column \"p\": not a number"},
        ImportRefuseCase{"RatioTooLarge",
                         "k,v,p\na,1e100,1e-100\n",
                         {"k", "v", "p", 1},
                         "t.csv: line 2, column \"p\": the ratio: the value is too large to class"},
        ImportRefuseCase{"EmptyKey",
                         "k,v\na,1\n  ,2\n",
                         {"k", "v", "", 1},
                         "t.csv: line 3, column \"k\": the key is empty"},
        ImportRefuseCase{"DuplicateKey",
                         "k,v\n01001,1\n01003,2\n01001,3\n",
                         {"k", "v", "", 1},
                         "t.csv: line 4, column \"k\": the key \"01001\" is also on line 2"},
        ImportRefuseCase{"AllZeroDenominator",
                         "k,v,p\na,1,0\nb,2,NA\nc,3,0\n",
                         {"k", "v", "p", 1000},
                         "t.csv: column \"p\": every value is zero"},
        ImportRefuseCase{"AllLeftOut",
                         "k,v\na,NA\nb,\n",
                         {"k", "v", "", 1},
                         "t.csv: every row is left out: no value to class in column \"v\""},
        ImportRefuseCase{"NoSuchColumn",
                         "k,v\na,1\n",
                         {"k", "rate", "", 1},
                         "t.csv: there is no column \"rate\"; the columns: k, v"},
        ImportRefuseCase{"NoSuchDenominator",
                         "k,v\na,1\n",
                         {"k", "v", "pop", 1},
                         "t.csv: there is no column \"pop\"; the columns: k, v"}),
    CaseName());

} // namespace
} // namespace morvik
