#pragma once
// What the data listing window shows.

#include "state/appstate.h"

#include <string>
#include <vector>

namespace morvik {

// List1: every observation's name and value, rows 1..nobs.
std::vector<std::string> listinglines(const AppState& s);

// The captions of the four statistics labels.
struct StatCaptions {
    std::string minimum; // Label6
    std::string maximum; // Label7
    std::string mean;    // Label8
    std::string stdev;   // Label9
};
StatCaptions statcaptions(const AppState& s);

} // namespace morvik
