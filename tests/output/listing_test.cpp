/*
 * Checks the listing lines and the statistics captions built from an application state: the
 * three-state sample, whose rows come out in ascending order of value rather than load order, and
 * a 25-character name followed directly by a negative value's sign.
 */
#include "output/listing.h"

#include "sample.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using Lines = std::vector<std::string>;

TEST(Listing, LinesAndStatisticsOfTheSample) {
    const AppState s = sampleclassing();
    EXPECT_EQ(listinglines(s),
              (Lines{"Wisconsin                 23", "Arkansas                  458",
                     "Maine                     6732"}));
    const StatCaptions c = statcaptions(s);
    EXPECT_EQ(c.minimum, " 23");
    EXPECT_EQ(c.maximum, " 6732");
    // The mean is 7213 / 3 printed to 15 significant digits; the deviation divides by n − 1, since
    // squared deviations of about 28,187,659 halved give 3754.175 squared.
    EXPECT_EQ(c.mean, " 2404.33333333333");
    EXPECT_EQ(c.stdev, " 3754.17505363473");
}

TEST(Listing, NegativeValueFollowsAFullNameWithItsSign) {
    AppState s;
    loadrecords(s, {{"Abcdefghijklmnopqrstuvwxy", -12.5}, {"b", 0.5}}, "t");
    // A non-negative value takes a blank where a negative one takes its sign, and 0.5 prints as .5
    // with no zero before the point.
    EXPECT_EQ(listinglines(s), (Lines{"Abcdefghijklmnopqrstuvwxy-12.5", fitname("b") + " .5"}));
    EXPECT_EQ(statcaptions(s).minimum, "-12.5");
}

} // namespace
} // namespace morvik
