/*
 * Pins the number texts the program shows and reads back. strform gives 15 significant digits,
 * with a blank where a non-negative sign would go and no leading zero, and printform is its
 * variant that keeps the zero and adds a trailing blank. fixedform gives a fixed count of
 * decimals, and valparse reads the number at the start of a text. Each parameterised suite is a
 * table of named rows, printed by name through CaseName. The round-trip and locale tests tie the
 * two directions together: a value shown by strform and read back by valparse shows the same
 * again, even in a comma-decimal locale.
 */
#include "state/numforms.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace morvik {
namespace {

struct FormCase {
    const char* name;
    double value;
    const char* shown;
};

class StrformTest : public testing::TestWithParam<FormCase> {};

TEST_P(StrformTest, ShowsFifteenDigits) {
    EXPECT_EQ(strform(GetParam().value), GetParam().shown);
}

// These rows mark where strform switches from positional to exponent form. 0.0001 stays
// positional, while 0.00001 becomes 1E-05. Fifteen integer digits stay positional, while 1e15
// becomes 1E+15. RoundsUp shows that the rounding to 15 digits comes before that choice:
// 999999999999999.9 rounds up to 1E+15. NegativeZero shows as a plain zero with a blank sign.
INSTANTIATE_TEST_SUITE_P(
    Numbers, StrformTest,
    testing::Values(
        FormCase{"Whole", 458, " 458"}, FormCase{"Negative", -12, "-12"}, FormCase{"Zero", 0, " 0"},
        FormCase{"NegativeZero", -0.0, " 0"}, FormCase{"Half", 0.5, " .5"},
        FormCase{"NegQuarter", -0.25, "-.25"}, FormCase{"TwelveHalf", 12.5, " 12.5"},
        FormCase{"Third", 1.0 / 3, " .333333333333333"},
        FormCase{"TwoThirds", 2.0 / 3, " .666666666666667"},
        FormCase{"HundredThirds", 100.0 / 3, " 33.3333333333333"},
        FormCase{"PointThree", 0.1 + 0.2, " .3"}, FormCase{"EMinus4", 0.0001, " .0001"},
        FormCase{"EMinus5", 0.00001, " 1E-05"}, FormCase{"TwoPointFive", 0.000025, " 2.5E-05"},
        FormCase{"NegSmall", -0.00000015, "-1.5E-07"},
        FormCase{"FifteenDigits", 123456789012345.0, " 123456789012345"},
        FormCase{"E15", 1e15, " 1E+15"},
        FormCase{"SixteenDigits", 1234567890123456.0, " 1.23456789012346E+15"},
        FormCase{"E100", 1e100, " 1E+100"}, FormCase{"RoundsUp", 999999999999999.9, " 1E+15"},
        FormCase{"Mean", 7213.0 / 3, " 2404.33333333333"}),
    CaseName{});

// The integer overloads: strform keeps the blank sign, while intform drops it.
TEST(Strform, IntegersArePositional) {
    EXPECT_EQ(strform(15), " 15");
    EXPECT_EQ(strform(-7), "-7");
    EXPECT_EQ(strform(0), " 0");
    EXPECT_EQ(intform(15), "15");
    EXPECT_EQ(intform(-7), "-7");
}

TEST(Printform, KeepsLeadingZeroAndTrailingBlank) {
    EXPECT_EQ(printform(458.0), " 458 ");
    EXPECT_EQ(printform(-12.0), "-12 ");
    EXPECT_EQ(printform(0.5), " 0.5 ");
    EXPECT_EQ(printform(-0.25), "-0.25 ");
    EXPECT_EQ(printform(0.00001), " 1E-05 ");
    EXPECT_EQ(printform(3), " 3 ");
    EXPECT_EQ(printform("a, \"text\""), "a, \"text\"");
    // printline puts no separator of its own between pieces and ends the line with CR LF. The
    // pieces give " 3 " + "," + " 0.5 " + "," + "-2 ": numbers carry printform's blanks, and text
    // goes through unchanged.
    EXPECT_EQ(printline(3, ",", 0.5, ",", -2), " 3 , 0.5 ,-2 \r\n");
    EXPECT_EQ(printline(), "\r\n");
}

struct FixedCase {
    const char* name;
    double value;
    int decimals;
    const char* shown;
};

class FixedformTest : public testing::TestWithParam<FixedCase> {};

TEST_P(FixedformTest, ShowsAFixedCountOfDecimals) {
    EXPECT_EQ(fixedform(GetParam().value, GetParam().decimals), GetParam().shown);
}

constexpr double INF = std::numeric_limits<double>::infinity();

// Unlike strform, fixedform writes a leading zero and every integer digit, even for the largest
// double. It drops the sign once the rounded value is zero: -0.00004 at 4 decimals gives 0.0000,
// while -0.00006 rounds to -0.0001 and keeps its sign. NaN and the infinities come out as fixed
// words.
INSTANTIATE_TEST_SUITE_P(
    Numbers, FixedformTest,
    testing::Values(
        FixedCase{"fit", 0.97414, 4, "0.9741"}, FixedCase{"roundsup", 0.86326, 4, "0.8633"},
        FixedCase{"carries", 0.99996, 4, "1.0000"}, FixedCase{"one", 1, 4, "1.0000"},
        FixedCase{"zero", 0, 4, "0.0000"}, FixedCase{"negativezero", -0.0, 4, "0.0000"},
        FixedCase{"roundstozero", -0.00004, 4, "0.0000"}, FixedCase{"negative", -2.5, 2, "-2.50"},
        FixedCase{"smallnegative", -0.00006, 4, "-0.0001"},
        FixedCase{"nodecimals", 1234.7, 0, "1235"},
        FixedCase{"large", 1e20, 1, "100000000000000000000.0"},
        FixedCase{"largest", std::numeric_limits<double>::max(), 4,
                  "17976931348623157081452742373170435679807056752584499659891747680315726078002853"
                  "87605895586327668781715404589535143824642343213268894641827684675467035375169860"
                  "49910576551282076245490090389328944075868508455133942304583236903222948165808559"
                  "332123348274797826204144723168738177180919299881250404026184124858368.0000"},
        FixedCase{"nan", std::nan(""), 4, "NaN"}, FixedCase{"inf", INF, 4, "Inf"},
        FixedCase{"neginf", -INF, 4, "-Inf"}),
    CaseName{});

struct ParseCase {
    const char* name;
    const char* text;
    double value;
};

class ValparseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ValparseTest, ReadsLeadingNumber) {
    EXPECT_EQ(valparse(GetParam().text), GetParam().value);
}

constexpr double DMAX = std::numeric_limits<double>::max();

// valparse stops at the first character that cannot continue the number: "1,5" gives 1 and "1.2.3"
// gives 1.2. Blanks, tabs and line feeds inside are skipped, so the tab, 4, line feed, 2 row gives
// 42. A text with no number, or a sign alone, gives 0. An exponent too large clamps to the largest
// double with its sign, and one too small gives 0; 0e999 stays 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, ValparseTest,
    testing::Values(ParseCase{"Plain", "12.5", 12.5}, ParseCase{"Shown", " 12.5", 12.5},
                    ParseCase{"NegPoint", "-.5", -0.5}, ParseCase{"Plus", "+7", 7},
                    ParseCase{"InnerBlank", "1 000", 1000}, ParseCase{"Exponent", "1.5E3", 1500},
                    ParseCase{"LowerExp", "2.5e-2", 0.025}, ParseCase{"Trailing", "12abc", 12},
                    ParseCase{"TwoPoints", "1.2.3", 1.2}, ParseCase{"Comma", "1,5", 1},
                    ParseCase{"Letters", "abc", 0}, ParseCase{"Empty", "", 0},
                    ParseCase{"TabsAndLf", "\t4\n2", 42}, ParseCase{"DanglingE", "3E", 3},
                    ParseCase{"TrailingPoint", "5.", 5}, ParseCase{"SignOnly", "-", 0},
                    ParseCase{"Huge", "1E400", DMAX}, ParseCase{"NegHuge", "-1E400", -DMAX},
                    ParseCase{"LongHuge", "123456789e999999999999", DMAX},
                    ParseCase{"Tiny", "1E-400", 0}, ParseCase{"ZeroHugeExp", "0e999", 0}),
    CaseName{});

// The text must survive the round trip, not the double itself: 1/3 comes back as
// 0.333333333333333, just the 15 digits that were shown.
TEST(Valparse, RoundTripsWhatStrformShows) {
    for (double x : {1.0 / 3, 2.0 / 3, -1234.5678, 1e-7, 6.02214076e23, 0.1 + 0.2, -0.0001,
                     123456789012345.0, 1234567890123456.0}) {
        const std::string shown = strform(x);
        EXPECT_EQ(strform(valparse(shown)), shown) << shown;
    }
    EXPECT_EQ(valparse(strform(1.0 / 3)), 0.333333333333333);
}

TEST(Numforms, IgnoreTheMachineLocale) {
    // A comma-decimal locale must not leak into either direction.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no comma-decimal locale installed";
    EXPECT_EQ(strform(12.5), " 12.5");
    EXPECT_EQ(valparse("12.5"), 12.5);
    EXPECT_EQ(fixedform(0.5, 4), "0.5000");
    // Puts back the C locale so that later tests in the same run read and write numbers as before.
    std::setlocale(LC_ALL, "C");
}

} // namespace
} // namespace morvik
