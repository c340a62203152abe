#include "state/appstate.h"
#include "state/utf8.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(AppState, StartsEmpty) {
    AppState s;
    EXPECT_EQ(s.nobs, 0);
    EXPECT_EQ(s.nclasses, 0);
    EXPECT_TRUE(s.classlow.empty());
    EXPECT_EQ(s.obsname.size(), 32768u);
    EXPECT_EQ(s.obsvalue.size(), 32768u);
    EXPECT_EQ(s.obsclass.size(), 32768u);
    EXPECT_EQ(s.obsvalue[0], 0.0);
    EXPECT_FALSE(s.fromresults);
}

TEST(AppState, NamesFillTwentyFiveCharacters) {
    AppState s;
    storename(s, 1, "Maine");
    EXPECT_EQ(readname(s, 1), "Maine" + std::string(20, ' '));
    storename(s, 2, "abcdefghijklmnopqrstuvwxyz1234");
    EXPECT_EQ(readname(s, 2), "abcdefghijklmnopqrstuvwxy");
    storename(s, 3, "");
    EXPECT_EQ(readname(s, 3), std::string(25, ' '));
}

TEST(AppState, NamesCountCharactersNotBytes) {
    // 24 ASCII letters, then two two-byte letters: the cut keeps the first whole.
    const std::string name = std::string(24, 'a') + "\xC3\xA9\xC3\xB1";
    EXPECT_EQ(fitname(name), std::string(24, 'a') + "\xC3\xA9");
    const std::string sao = "S\xC3\xA3o Paulo";
    const std::string fitted = fitname(sao);
    EXPECT_EQ(utf8length(fitted), 25u);
    EXPECT_EQ(fitted, sao + std::string(16, ' '));
}

TEST(AppState, NewClassTableDropsEarlierRows) {
    AppState s;
    newclasstable(s, 3);
    s.classlow[2] = 5;
    s.classcount[3] = 7;
    newclasstable(s, 2);
    EXPECT_EQ(s.nclasses, 2);
    ASSERT_EQ(s.classlow.size(), 3u);
    EXPECT_EQ(s.classlow[2], 0.0);
    EXPECT_EQ(s.classhigh[2], 0.0);
    EXPECT_EQ(s.classcount[2], 0);
}

TEST(Utf8, DecodesWindows1252) {
    EXPECT_EQ(cp1252toutf8("Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_TRUE(isvalidutf8("Caf\xC3\xA9"));
    EXPECT_FALSE(isvalidutf8("Caf\xE9"));
    EXPECT_FALSE(isvalidutf8("\xC0\xAF"));     // overlong
    EXPECT_FALSE(isvalidutf8("\xED\xA0\x80")); // surrogate
    EXPECT_FALSE(isvalidutf8("\xE2\x82"));     // cut short
}

} // namespace
} // namespace morvik
