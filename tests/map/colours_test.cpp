/*
 * Checks the colour-scheme table and the palettes built from it. Each scheme holds one colour list
 * per count from mincount to maxcount, plus a colour-blind-safe flag per list. The tests pin
 * published colours, counts per kind and the lightness order, using tolab and torgb for the CIE
 * Lab conversions. schemecolours picks or interpolates a palette for k classes, and centredcolours
 * colours classes outward from a centre value, taking the classes either directly or from an
 * AppState.
 */
#include "map/colours.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace morvik {

// gtest finds this printer by argument lookup; each channel is printed as an int so a failed
// comparison shows three numbers.
void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "rgb(" << int{c.r} << "," << int{c.g} << "," << int{c.b} << ")";
}

namespace {

using Colours = std::vector<Rgb>;

// A missing scheme is recorded as a failure, but the first scheme is returned so the caller never
// dereferences null and the test runs on.
const ColourScheme& scheme(std::string_view name) {
    const ColourScheme* s = findscheme(name);
    EXPECT_NE(s, nullptr) << name;
    return s ? *s : colourschemes().front();
}

struct PublishedCase {
    const char* name;
    const char* scheme;
    int k;
    int position; // 1-based within the k colours
    Rgb colour;   // as ColorBrewer lists it, rgb(r,g,b)
};

class PublishedTest : public testing::TestWithParam<PublishedCase> {};

TEST_P(PublishedTest, HoldsThePublishedColour) {
    const PublishedCase& c = GetParam();
    const ColourScheme& s = scheme(c.scheme);
    ASSERT_GE(c.k, s.mincount());
    ASSERT_LE(c.k, s.maxcount());
    // colours[0] holds the mincount-colour list, so count k sits at k - mincount.
    const Colours& list = s.colours[static_cast<std::size_t>(c.k - s.mincount())];
    EXPECT_EQ(list[static_cast<std::size_t>(c.position - 1)], c.colour);
}

INSTANTIATE_TEST_SUITE_P(
    ColorBrewer, PublishedTest,
    testing::Values(PublishedCase{"YlOrRd5first", "YlOrRd", 5, 1, {255, 255, 178}},
                    PublishedCase{"YlOrRd5last", "YlOrRd", 5, 5, {189, 0, 38}},
                    PublishedCase{"YlOrRd9last", "YlOrRd", 9, 9, {128, 0, 38}},
                    PublishedCase{"Blues9last", "Blues", 9, 9, {8, 48, 107}},
                    PublishedCase{"Greys9ends", "Greys", 9, 1, {255, 255, 255}},
                    PublishedCase{"BuGn3middle", "BuGn", 3, 2, {153, 216, 201}},
                    PublishedCase{"RdBu11first", "RdBu", 11, 1, {103, 0, 31}},
                    PublishedCase{"RdBu11middle", "RdBu", 11, 6, {247, 247, 247}},
                    PublishedCase{"Spectral11last", "Spectral", 11, 11, {94, 79, 162}},
                    PublishedCase{"PuOr4second", "PuOr", 4, 2, {253, 184, 99}},
                    PublishedCase{"Set1first", "Set1", 3, 1, {228, 26, 28}},
                    PublishedCase{"Paired12last", "Paired", 12, 12, {177, 89, 40}},
                    PublishedCase{"Set3twelfth", "Set3", 12, 12, {255, 237, 111}}),
    CaseName{});

TEST(Schemes, EveryGroupAndCountIsThere) {
    std::map<SchemeKind, int> kinds;
    for (const ColourScheme& s : colourschemes()) {
        SCOPED_TRACE(std::string(s.name));
        ++kinds[s.kind];
        // Every list needs its own safety flag.
        ASSERT_EQ(s.safe.size(), s.colours.size());
        for (int k = s.mincount(); k <= s.maxcount(); ++k)
            EXPECT_EQ(s.colours[static_cast<std::size_t>(k - 3)].size(),
                      static_cast<std::size_t>(k));
        // Diverging schemes must reach 11 colours and sequential ones 9; qualitative maxima differ
        // per scheme and are pinned below.
        const int expected = s.kind == SchemeKind::Diverging     ? 11
                             : s.kind == SchemeKind::Qualitative ? s.maxcount()
                                                                 : 9;
        EXPECT_EQ(s.maxcount(), expected);
    }
    EXPECT_EQ(kinds[SchemeKind::SequentialMultiHue], 12);
    EXPECT_EQ(kinds[SchemeKind::SequentialSingleHue], 6);
    EXPECT_EQ(kinds[SchemeKind::Diverging], 9);
    EXPECT_EQ(kinds[SchemeKind::Qualitative], 8);
    EXPECT_EQ(scheme("Paired").maxcount(), 12);
    EXPECT_EQ(scheme("Pastel1").maxcount(), 9);
    EXPECT_EQ(scheme("Dark2").maxcount(), 8);
    EXPECT_EQ(findscheme("NoSuch"), nullptr);
    EXPECT_NE(findscheme(DEFAULT_SCHEME), nullptr);
}

// A typing slip in a table shows as a step of lightness the wrong way:
// sequential schemes darken throughout, diverging ones lighten to the middle
// and darken after it.
TEST(Schemes, LightnessRunsTheWayEachKindRuns) {
    for (const ColourScheme& s : colourschemes()) {
        if (s.kind == SchemeKind::Qualitative) continue;
        for (const Colours& list : s.colours) {
            SCOPED_TRACE(std::string(s.name) + " " + std::to_string(list.size()));
            for (std::size_t i = 1; i < list.size(); ++i) {
                const double step = tolab(list[i]).l - tolab(list[i - 1]).l;
                const bool diverging = s.kind == SchemeKind::Diverging;
                // For an odd list such as 5, steps at i = 1 and 2 lighten toward the middle colour
                // and steps at 3 and 4 darken. For an even list such as 4, the step at i = 2 joins
                // the two middle colours and is not checked.
                if (diverging && 2 * i == list.size()) continue; // across the middle
                if (diverging && 2 * i < list.size()) {
                    EXPECT_GT(step, 0) << "at " << i;
                } else {
                    EXPECT_LT(step, 0) << "at " << i;
                }
            }
        }
    }
}

TEST(Lab, KnownValuesAndRoundTrips) {
    const Lab white = tolab({255, 255, 255});
    EXPECT_NEAR(white.l, 100, 1e-3);
    EXPECT_NEAR(white.a, 0, 1e-3);
    EXPECT_NEAR(white.b, 0, 1e-3);
    const Lab red = tolab({255, 0, 0});
    EXPECT_NEAR(red.l, 53.24, 0.01);
    EXPECT_NEAR(red.a, 80.09, 0.01);
    EXPECT_NEAR(red.b, 67.20, 0.01);
    // L of 50 with no hue gives the grey 119, which interpolation below also hits.
    EXPECT_EQ(torgb({50, 0, 0}), (Rgb{119, 119, 119}));
    EXPECT_EQ(torgb({100, 200, 200}), (Rgb{255, 0, 0})); // each channel clipped
    // Every colour in each scheme's largest list must survive the Lab round trip unchanged.
    for (const ColourScheme& s : colourschemes())
        for (const Rgb& c : s.colours.back())
            EXPECT_EQ(torgb(tolab(c)), c) << s.name;
}

TEST(Interpolate, KeepsTheEndsAndMixesInLab) {
    const Colours blackwhite = {{0, 0, 0}, {255, 255, 255}};
    // The midpoint of black and white in Lab has L = 50, which gives grey 119 rather than the RGB
    // midpoint; asking for one colour gives only the first.
    EXPECT_EQ(interpolate(blackwhite, 3), (Colours{{0, 0, 0}, {119, 119, 119}, {255, 255, 255}}));
    EXPECT_EQ(interpolate(blackwhite, 1), (Colours{{0, 0, 0}}));
    const Colours& nine = scheme("YlOrRd").colours.back();
    for (int n : {10, 12, 15, 17}) {
        const Colours c = interpolate(nine, n);
        ASSERT_EQ(c.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(c.front(), nine.front());
        EXPECT_EQ(c.back(), nine.back());
    }
    // 17 points over 8 segments land on every published colour.
    const Colours seventeen = interpolate(nine, 17);
    // Interpolating nine colours to 17 points puts a point at every half-segment, so even indices
    // fall on the published colours.
    for (std::size_t i = 0; i < nine.size(); ++i)
        EXPECT_EQ(seventeen[2 * i], nine[i]);
}

struct PaletteCase {
    const char* name;
    const char* scheme;
    int k;
    bool reverse;
    Colours colours; // empty: only the flags and size are checked
    bool interpolated;
    bool safe;
};

class PaletteTest : public testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteTest, GivesOneColourPerClass) {
    const PaletteCase& c = GetParam();
    const Palette p = schemecolours(scheme(c.scheme), c.k, c.reverse);
    ASSERT_EQ(p.colours.size(), static_cast<std::size_t>(c.k));
    if (!c.colours.empty()) {
        EXPECT_EQ(p.colours, c.colours);
    }
    EXPECT_EQ(p.interpolated, c.interpolated);
    EXPECT_EQ(p.colourblindsafe, c.safe);
}

const Colours YLORRD5 = {rgb(0xffffb2), rgb(0xfecc5c), rgb(0xfd8d3c), rgb(0xf03b20), rgb(0xbd0026)};

// Counts below a scheme's smallest list are picked from published lists, not interpolated. Counts
// above maxcount are interpolated and never marked safe, while a scheme's top count is not
// interpolated. Safety follows the published list: RdYlBu is safe at 6 but not 7, Paired at 4 but
// not 5, and Spectral at no count.
INSTANTIATE_TEST_SUITE_P(
    Counts, PaletteTest,
    testing::Values(
        PaletteCase{"published", "YlOrRd", 5, false, YLORRD5, false, true},
        PaletteCase{"reversed", "YlOrRd", 5, true, {YLORRD5.rbegin(), YLORRD5.rend()}, false, true},
        PaletteCase{"oneclassmiddle", "YlOrRd", 1, false, {rgb(0xfeb24c)}, false, true},
        PaletteCase{
            "twoclassesouter", "RdBu", 2, false, {rgb(0xef8a62), rgb(0x67a9cf)}, false, true},
        PaletteCase{
            "twoqualitativefirst", "Set1", 2, false, {rgb(0xe41a1c), rgb(0x377eb8)}, false, false},
        PaletteCase{"interpolated", "YlOrRd", 12, false, {}, true, false},
        PaletteCase{"interpolatedpaired", "Paired", 15, false, {}, true, false},
        PaletteCase{"notinterpolatedattop", "Paired", 12, false, {}, false, false},
        PaletteCase{"safedivergingsmall", "RdYlBu", 6, false, {}, false, true},
        PaletteCase{"unsafedivergingbig", "RdYlBu", 7, false, {}, false, false},
        PaletteCase{"neversafe", "Spectral", 5, false, {}, false, false},
        PaletteCase{"pairedsafe", "Paired", 4, false, {}, false, true},
        PaletteCase{"pairedunsafe", "Paired", 5, false, {}, false, false}),
    CaseName{});

// Reversal is applied to the interpolated palette too, so its ends are the nine-colour list's ends
// swapped.
TEST(Palette, InterpolatedEndsAreTheSchemeEndsEitherWayRound) {
    for (bool reverse : {false, true}) {
        const Palette p = schemecolours(scheme("Blues"), 15, reverse);
        const Colours& nine = scheme("Blues").colours.back();
        EXPECT_EQ(p.colours.front(), reverse ? nine.back() : nine.front());
        EXPECT_EQ(p.colours.back(), reverse ? nine.front() : nine.back());
    }
}

struct CentredCase {
    const char* name;
    std::vector<double> lows, highs;
    double centre;
    bool reverse;
    Colours colours;
    bool interpolated;
};

class CentredTest : public testing::TestWithParam<CentredCase> {};

TEST_P(CentredTest, ArmsStepEquallyFromTheCentre) {
    const CentredCase& c = GetParam();
    // Only RdBu is used, so the expected colours come from its lists.
    const Palette p = centredcolours(scheme("RdBu"), c.lows, c.highs, c.centre, c.reverse);
    EXPECT_EQ(p.colours, c.colours);
    EXPECT_EQ(p.interpolated, c.interpolated);
}

const Rgb WHITE = rgb(0xf7f7f7);

// The class holding the centre gets WHITE, and each side steps outward from it the same way, so in
// lopsided the short side stays light. When the centre falls between classes, as -0.05 does
// between -0.1 and 0, no class takes the middle colour. With every class above the centre, only
// the upper arm is used.
INSTANTIATE_TEST_SUITE_P(
    RdBu, CentredTest,
    testing::Values(CentredCase{"balanced",
                                {-10, -5, -1, 1.1, 5.1},
                                {-5.1, -1.1, 1, 5, 10},
                                0,
                                false,
                                {rgb(0xca0020), rgb(0xf4a582), WHITE, rgb(0x92c5de), rgb(0x0571b0)},
                                false},
                    CentredCase{"lopsided",
                                {-3, -1, 1.1, 5.1, 9.1},
                                {-1.1, 1, 5, 9, 20},
                                0,
                                false,
                                {rgb(0xfddbc7), WHITE, rgb(0xd1e5f0), rgb(0x67a9cf), rgb(0x2166ac)},
                                false},
                    CentredCase{"centreonabreak",
                                {-9, -4, 0, 5},
                                {-4.1, -0.1, 4.9, 9},
                                -0.05,
                                false,
                                {rgb(0xca0020), rgb(0xf4a582), rgb(0x92c5de), rgb(0x0571b0)},
                                false},
                    CentredCase{"allabove",
                                {1, 2, 3},
                                {1.9, 2.9, 4},
                                0,
                                false,
                                {rgb(0xd1e5f0), rgb(0x67a9cf), rgb(0x2166ac)},
                                false},
                    CentredCase{"reversed",
                                {-9, -4, 0, 5},
                                {-4.1, -0.1, 4.9, 9},
                                -0.05,
                                true,
                                {rgb(0x0571b0), rgb(0x92c5de), rgb(0xf4a582), rgb(0xca0020)},
                                false}),
    CaseName{});

TEST(Centred, TakesTheClassesOfTheState) {
    AppState s;
    newclasstable(s, 3);
    // Class arrays are 1-based with slot 0 unused; the centre 0 falls in class 2, which takes
    // WHITE.
    s.classlow = {0, -5, -1, 1.1};
    s.classhigh = {0, -1.1, 1, 5};
    EXPECT_EQ(centredcolours(scheme("RdBu"), s, 0, false).colours,
              (Colours{rgb(0xef8a62), WHITE, rgb(0x67a9cf)}));
    // With no classes the palette is empty.
    newclasstable(s, 0);
    EXPECT_TRUE(centredcolours(scheme("RdBu"), s, 0, false).colours.empty());
}

TEST(Centred, LongArmEndsAtTheDarkEndAndMeetsTheMiddle) {
    const std::vector<double> lows = {-8, -7, -6, -5, -4, -3, -2, -1, 0};
    const std::vector<double> highs = {-7.5, -6.5, -5.5, -4.5, -3.5, -2.5, -1.5, -0.5, 0.5};
    // The centre lies in the last of nine classes, so the eight classes on one side need more
    // steps than a published arm holds. The palette is therefore interpolated, running from the
    // dark end to WHITE.
    const Palette p = centredcolours(scheme("RdBu"), lows, highs, 0, false);
    ASSERT_EQ(p.colours.size(), 9u);
    EXPECT_TRUE(p.interpolated);
    EXPECT_EQ(p.colours.front(), rgb(0x67001f));
    EXPECT_EQ(p.colours.back(), WHITE);
}

} // namespace
} // namespace morvik
