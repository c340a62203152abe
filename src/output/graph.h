#pragma once
// Where the graph window draws, in whole units of 1/1440 inch with y growing
// downward, and what its axis labels read.

#include "state/appstate.h"

#include <string>
#include <vector>

namespace morvik {

inline constexpr int DOTRADIUS = 30;

struct Segment {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    friend bool operator==(const Segment&, const Segment&) = default;
};

struct Point {
    int x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct GraphGeometry {
    std::vector<Point> dots;     // centres, rows 1..nobs in order
    std::vector<Segment> breaks; // upper limits of classes 1..nclasses-1
};

// The plot that Begin draws between the vertical axis (Line1) and the
// horizontal axis (Line2), with the class breaks when withbreaks is set. All
// values equal puts every dot and break on the horizontal axis; no
// observations draw nothing.
GraphGeometry graphgeometry(const AppState& s, const Segment& vertical, const Segment& horizontal,
                            bool withbreaks);

struct GraphLabels {
    std::string top;    // Label2: largest value
    std::string bottom; // Label3: smallest value
    std::string first;  // Label4: "1"
    std::string last;   // Label5: number of observations
    std::string title;  // Label7
};
GraphLabels graphlabels(const AppState& s);

} // namespace morvik
