#include "output/graph.h"

#include "state/numforms.h"

#include <algorithm>
#include <cmath>

namespace morvik {

namespace {

// Rounds to the variable's own precision even where the compiler would keep
// it in a wider register: 41 dots end at 7079 only in single precision, and
// the sample's break lands on 3120 only in double.
template <typename T> T stored(T x) {
    volatile T v = x;
    return v;
}

// A whole number of units. A user-defined limit far off the axis is still
// drawn off it, only not beyond what a whole number can hold; NaN, which no
// imported data set gives, counts as 0 rather than reach the conversion.
int units(double whole) {
    constexpr double far = 1 << 30;
    return std::isnan(whole) ? 0 : static_cast<int>(std::clamp(whole, -far, far));
}

// y of a value: its distance above the smallest value, scaled and floored.
int heightof(double value, const AppState& s, double scale, int base) {
    const double above = stored(value - s.minval);
    if (above == 0) return base; // also where a tiny range makes scale infinite
    return base - units(std::floor(stored(above * scale)));
}

} // namespace

GraphGeometry graphgeometry(const AppState& s, const Segment& vertical, const Segment& horizontal,
                            bool withbreaks) {
    GraphGeometry g;
    if (s.nobs <= 0) return g;
    const float step =
        stored(static_cast<float>(horizontal.x2 - horizontal.x1) / static_cast<float>(s.nobs));
    const double range = s.maxval - s.minval;
    const double scale = range > 0 ? stored((vertical.y2 - vertical.y1) / range) : 0;
    const int base = vertical.y2;
    for (int n = 1; n <= s.nobs; ++n) {
        const float along = stored(static_cast<float>(n) * step);
        const float x = stored(static_cast<float>(horizontal.x1) + std::floor(along));
        g.dots.push_back({units(x), heightof(s.obsvalue[n], s, scale, base)});
    }
    if (withbreaks) {
        for (int n = 1; n <= s.nclasses - 1; ++n) {
            const int y = heightof(s.classhigh[n], s, scale, base);
            g.breaks.push_back({horizontal.x1, y, horizontal.x2, y});
        }
    }
    return g;
}

GraphLabels graphlabels(const AppState& s) {
    return {strform(s.maxval), strform(s.minval), "1", strform(s.nobs), s.title};
}

} // namespace morvik
