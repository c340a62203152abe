/*
 * Tests isolatedname, which wraps a name in a first-strong isolate and its closing pop so that
 * bidirectional text inside cannot reorder the rest of its row. It also tests utf16toutf8's
 * decoding of two-byte units. The isolate rows show trailing blanks moved outside the closing
 * mark, stray closes dropped, and missing closes added. They also show paragraph and record ends
 * turned into blanks.
 */
#include "state/utf8.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace morvik {
namespace {

const std::string FSI = "\u2068", PDI = "\u2069", RLO = "\u202E", RLI = "\u2067";

struct IsolateCase {
    const char* name;
    std::string shown;    // a name as fitname leaves it
    std::string isolated; // what the windows are to show
};

class Isolate : public testing::TestWithParam<IsolateCase> {};

// Every name becomes one isolated run that its own characters cannot end
// early, so nothing in it reorders the rest of its row.
TEST_P(Isolate, NameIsOneClosedRun) {
    const IsolateCase& c = GetParam();
    EXPECT_EQ(isolatedname(c.shown), c.isolated);
}

// Worked rows: in leadingblanks the blanks before "a" stay inside the run, and only the trailing
// one moves out. In strayclose the PDI at the start is dropped, since it would close the outer FSI
// early. In unclosedisolate the open RLI gets its own PDI before the outer one.
INSTANTIATE_TEST_SUITE_P(
    Names, Isolate,
    testing::Values(
        IsolateCase{"plain", "Maine" + std::string(20, ' '),
                    FSI + "Maine" + PDI + std::string(20, ' ')},
        IsolateCase{"override", RLO + "1234" + std::string(20, ' '),
                    FSI + RLO + "1234" + PDI + std::string(20, ' ')},
        IsolateCase{"arabic", "\u0645\u0635\u0631 x", FSI + "\u0645\u0635\u0631 x" + PDI},
        IsolateCase{"leadingblanks", "  a ", FSI + "  a" + PDI + " "},
        IsolateCase{"strayclose", PDI + RLO + "abc", FSI + RLO + "abc" + PDI},
        IsolateCase{"unclosedisolate", RLI + "abc  ", FSI + RLI + "abc" + PDI + PDI + "  "},
        IsolateCase{"balancedisolate", RLI + "x" + PDI + "y" + PDI,
                    FSI + RLI + "x" + PDI + "y" + PDI},
        IsolateCase{"paragraphends",
                    "a\u2029b\u0085c\x1D"
                    "d",
                    FSI + "a b c d" + PDI},
        IsolateCase{"blank", std::string(25, ' '), FSI + PDI + std::string(25, ' ')},
        IsolateCase{"empty", "", FSI + PDI}),
    CaseName{});

TEST(Utf16, DecodesPairsAndRefusesLoneSurrogates) {
    // With false each unit is read low byte first: 3D D8 and 00 DE form one surrogate pair, and
    // "a" then 00 is "a".
    const Utf16Text pair = utf16toutf8(std::string("\x3D\xD8\x00\xDE"
                                                   "a\x00",
                                                   6),
                                       false);
    EXPECT_TRUE(pair.valid);
    EXPECT_EQ(pair.text, "\U0001F600a");
    // With true the high byte comes first: 00 E9 then 20 AC.
    const Utf16Text big = utf16toutf8(std::string("\x00\xE9\x20\xAC", 4), true);
    EXPECT_TRUE(big.valid);
    EXPECT_EQ(big.text, "\u00E9\u20AC");
    // A low surrogate before its high one is refused; the text keeps what was decoded before the
    // fault.
    const Utf16Text reversed = utf16toutf8(std::string("a\x00\x00\xDE\x3D\xD8", 6), false);
    EXPECT_FALSE(reversed.valid);
    EXPECT_EQ(reversed.text, "a"); // what came before the fault
    // A single byte cannot form a unit and is refused.
    EXPECT_FALSE(utf16toutf8("a", false).valid);
}

} // namespace
} // namespace morvik
