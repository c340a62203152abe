/*
 * Builds the listing's lines, one per observation 1..nobs, each its read name followed by its
 * value, and the four statistics' captions.
 */
#include "output/listing.h"

#include "state/numforms.h"

namespace morvik {

std::vector<std::string> listinglines(const AppState& s) {
    std::vector<std::string> lines;
    for (int n = 1; n <= s.nobs; ++n)
        lines.push_back(readname(s, n) + strform(s.obsvalue[n]));
    return lines;
}

StatCaptions statcaptions(const AppState& s) {
    return {strform(s.minval), strform(s.maxval), strform(s.meanval), strform(s.stdev)};
}

} // namespace morvik
