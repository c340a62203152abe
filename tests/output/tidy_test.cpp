#include "output/tidy.h"

#include "classing/classing.h"
#include "import/importer.h"

#include "filetest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace morvik {
namespace {

// A data file's names are its keys: cut to the name width, without the
// blanks that fill it; rows come back in the file's order, not by value.
TEST(Tidy, DataFileRowsInTheirOrderUnderTheirNames) {
    AppState s;
    ASSERT_EQ(importtext(s,
                         "Maine, 6732\r\n\"Lake, of the Woods\", 0.1\r\n"
                         "A name longer than twenty-five characters, 23\r\n",
                         "t")
                  .status,
              ImportStatus::Success);
    ASSERT_TRUE(classify(s, {2, Method::UserDefined, {{0, 100}, {101, 7000}}, true}).done);
    EXPECT_EQ(tidytable(s, classtable(s)), "key,value,class,low,high\n"
                                           "Maine,6732,2,101,7000\n"
                                           "\"Lake, of the Woods\",0.1,1,0,100\n"
                                           "A name longer than twenty,23,1,0,100\n");
}

TEST(Tidy, NoClassLeavesTheLimitsEmpty) {
    AppState s;
    loadrecords(s, {{"a", 5}, {"b", -1}}, "t");
    ASSERT_TRUE(classify(s, {1, Method::UserDefined, {{0, 10}}, true}).done);
    EXPECT_EQ(tidytable(s, classtable(s)), "key,value,class,low,high\na,5,1,0,10\nb,-1,0,,\n");
}

// A record filled by hand, with no import's order, keeps its own rows.
TEST(Tidy, RecordWithoutAnImportKeepsItsRows) {
    AppState s;
    s.nobs = 2;
    storename(s, 1, "x");
    storename(s, 2, "y");
    s.obsvalue[1] = 2;
    s.obsvalue[2] = 1;
    EXPECT_EQ(tidytable(s, classtable(s)), "key,value,class,low,high\nx,2,0,,\ny,1,0,,\n");
}

class TidySave : public TempFolderTest {};

TEST_F(TidySave, WritesTheTableOrLeavesTheOldFile) {
    AppState s;
    loadrecords(s, {{"a", 5}}, "t");
    const std::string path = (dir / "t.csv").string();
    ASSERT_TRUE(savetidy(path, s, classtable(s)));
    std::ifstream file(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}),
              "key,value,class,low,high\na,5,0,,\n");
    EXPECT_FALSE(savetidy(dir.string(), s, classtable(s)));
}

} // namespace
} // namespace morvik
