/*
 * Checks the shared record store: what a fresh AppState holds, the fixed-width names that
 * storename, readname and fitname keep, the class table that newclasstable rebuilds, and the text
 * conversions in utf8.h. The name tests pin how a long name is cut at NAMELEN characters, counted
 * as code points, then padded with blanks to exactly 25. The cut steps back rather than split what
 * a reader sees as one character. The cluster cases form one parameterised table, each row named
 * through CaseName.
 */
#include "state/appstate.h"
#include "state/utf8.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace morvik {
namespace {

TEST(AppState, StartsEmpty) {
    AppState s;
    EXPECT_EQ(s.nobs, 0);
    EXPECT_EQ(s.nclasses, 0);
    EXPECT_TRUE(s.classlow.empty());
    // The per-observation arrays are sized to 32768 entries from the start; names are addressed
    // from 1, as readname(s, 1) shows, and slot 0 exists and holds 0.
    EXPECT_EQ(s.obsname.size(), 32768u);
    EXPECT_EQ(s.obsvalue.size(), 32768u);
    EXPECT_EQ(s.obsclass.size(), 32768u);
    EXPECT_EQ(s.obsvalue[0], 0.0);
    // A name never written reads back as NAMELEN blanks, not as an empty string.
    EXPECT_EQ(readname(s, 1), std::string(NAMELEN, ' '));
    EXPECT_FALSE(s.fromresults);
}

TEST(AppState, NamesFillTwentyFiveCharacters) {
    AppState s;
    storename(s, 1, "Maine");
    EXPECT_EQ(readname(s, 1), "Maine" + std::string(20, ' '));
    storename(s, 2, "abcdefghijklmnopqrstuvwxyz1234");
    EXPECT_EQ(readname(s, 2), "abcdefghijklmnopqrstuvwxy");
    // An empty name is stored as blanks too, so it reads back at full width.
    storename(s, 3, "");
    EXPECT_EQ(readname(s, 3), std::string(25, ' '));
}

TEST(AppState, NamesCountCharactersNotBytes) {
    // 24 ASCII letters, then two two-byte letters: the cut keeps the first whole.
    const std::string name = std::string(24, 'a') + "\xC3\xA9\xC3\xB1";
    EXPECT_EQ(fitname(name), std::string(24, 'a') + "\xC3\xA9");
    const std::string sao = "S\xC3\xA3o Paulo";
    const std::string fitted = fitname(sao);
    // "S", a two-byte letter and "o Paulo" make 9 characters in 10 bytes; 16 blanks bring it to 25
    // characters, which shows that the padding is counted in characters, not bytes.
    EXPECT_EQ(utf8length(fitted), 25u);
    EXPECT_EQ(fitted, sao + std::string(16, ' '));
}

struct CutCase {
    const char* name;
    std::string text;
    std::string kept; // what fitname keeps before its blanks
};

class NameCut : public testing::TestWithParam<CutCase> {};

// The cut at 25 characters moves back one character rather than split what
// a reader sees as one; where that would cost more, it stays.
TEST_P(NameCut, KeepsUserPerceivedCharactersWhole) {
    const CutCase& c = GetParam();
    const std::string fitted = fitname(c.text);
    // The expected text is rebuilt from kept plus the blanks that reach NAMELEN, so each row only
    // states where the cut falls.
    EXPECT_EQ(fitted, c.kept + std::string(NAMELEN - utf8length(c.kept), ' '));
    EXPECT_EQ(utf8length(fitted), 25u);
}

// Builds runs of filler so that each row can place its cluster at the 24th, 25th or 26th
// character.
std::string repeat(std::string_view unit, int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += unit;
    return text;
}

std::string a(int n) {
    return repeat("a", n);
}

const std::string FR = "\U0001F1EB\U0001F1F7"; // two regional indicators: a flag
const std::string F = "\U0001F1EB";
const std::string WOMAN = "\U0001F469", GIRL = "\U0001F467", ZWJ = "\u200D";

// Worked rows: in flagacross the flag's two indicators are characters 25 and 26, so keeping one
// would split it and the cut steps back to 24. In regionalsoddrun the five indicators from 23 pair
// as (23,24), (25,26) and 27, so the cut keeps 22 letters and F F. In onlyaccents stepping back
// would drop the whole name, so the cut stays inside the cluster. In controlstandsalone the tab
// does not join the accent after it.
INSTANTIATE_TEST_SUITE_P(
    Clusters, NameCut,
    testing::Values(
        CutCase{"plain", "abcdefghijklmnopqrstuvwxyz1234", "abcdefghijklmnopqrstuvwxy"},
        CutCase{"precomposed", a(24) + "\u00E9b", a(24) + "\u00E9"},
        CutCase{"chinese", repeat("\u4E2D", 30), repeat("\u4E2D", 25)},
        CutCase{"short", "Cafe\u0301", "Cafe\u0301"},
        CutCase{"accentacrossthecut", a(24) + "e\u0301", a(24)},
        CutCase{"accentwithin", a(23) + "e\u0301b", a(23) + "e\u0301"},
        CutCase{"twoaccentsacross", a(24) + "e\u0301\u0323", a(24)},
        CutCase{"twoaccentssplit", a(23) + "e\u0301\u0323", a(23) + "e\u0301"},
        CutCase{"onlyaccents", "e" + repeat("\u0301", 25), "e" + repeat("\u0301", 24)},
        CutCase{"flagacross", a(24) + FR, a(24)},
        CutCase{"flagsonthecut", a(23) + FR + "\U0001F1E9\U0001F1EA", a(23) + FR},
        CutCase{"regionalsoddrun", a(22) + F + FR + "\U0001F1E9\U0001F1EA", a(22) + F + F},
        CutCase{"regionalsevenrun", a(21) + F + F + FR + "\U0001F1E9", a(21) + F + F + FR},
        CutCase{"skintone", a(24) + "\U0001F44D\U0001F3FD", a(24)},
        CutCase{"variationselector", a(24) + "\u2764\uFE0Fz", a(24)},
        CutCase{"zwjacross", a(24) + WOMAN + ZWJ + GIRL, a(24)},
        CutCase{"zwjsplit", a(23) + WOMAN + ZWJ + GIRL, a(23) + WOMAN + ZWJ},
        CutCase{"zwjbeforeletter", a(23) + "x" + ZWJ + "y", a(23) + "x" + ZWJ},
        CutCase{"hangulLV", a(24) + "\u1100\u1161", a(24)},
        CutCase{"hangulLVT", a(24) + "\uAC00\u11A8", a(24)},
        CutCase{"hangulLVTthenV", a(24) + "\uAC01\u1161", a(24) + "\uAC01"},
        CutCase{"devanagarivowelsign", a(24) + "\u0915\u093F", a(24)},
        CutCase{"controlstandsalone", a(24) + "\t\u0301", a(24) + "\t"}),
    CaseName{});

TEST(AppState, NewClassTableDropsEarlierRows) {
    AppState s;
    // Shrinking the table from 3 classes to 2 must zero slot 2 and drop slot 3, so no limits or
    // counts from the earlier table survive; the arrays hold nclasses + 1 slots because classes
    // count from 1.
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
    // isvalidutf8 refuses overlong forms, encoded surrogates and a sequence cut short, as well as
    // a lone single-byte letter.
    EXPECT_EQ(cp1252toutf8("Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_TRUE(isvalidutf8("Caf\xC3\xA9"));
    EXPECT_FALSE(isvalidutf8("Caf\xE9"));
    EXPECT_FALSE(isvalidutf8("\xC0\xAF"));     // overlong
    EXPECT_FALSE(isvalidutf8("\xED\xA0\x80")); // surrogate
    EXPECT_FALSE(isvalidutf8("\xE2\x82"));     // cut short
}

} // namespace
} // namespace morvik
