/*
 * Sets class limits for the chosen method in the 1-based limit arrays of AppState, then sorts each
 * observation into a class. computelimits dispatches on the method and refuses position-based
 * methods when there are fewer observations than classes. assignclasses must run after the limits
 * are set, and checkuserlimits guards limits typed by hand.
 */
#include "classing/classing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace morvik {

namespace {

// The decimals of x as it is written at its shortest: 2 for 0.05, 5 for
// 1e-05, 0 for 300.
int decimalsof(double x) {
    std::array<char, 32> buf{};
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), x);
    const std::string_view text(buf.data(), static_cast<std::size_t>(end - buf.data()));
    const auto e = text.find('e');
    const std::string_view mantissa = text.substr(0, e);
    const auto point = mantissa.find('.');
    // Counts only the digits after the point in the mantissa; the exponent then shifts them, so
    // 1.25e-07 gives 2 - (-7) = 9.
    const int fraction =
        point == std::string_view::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    const int exponent = e == std::string_view::npos ? 0 : std::atoi(text.data() + e + 1);
    return std::max(fraction - exponent, 0);
}

} // namespace

double classgap(const AppState& s, double width) {
    // A stored gap narrower than the class width is kept; otherwise the gap is one place finer
    // than the most precise value, so values with at most 2 decimals give 0.001.
    if (s.gap < width) return s.gap;
    int decimals = 0;
    for (int i = 1; i <= s.nobs; ++i)
        decimals = std::max(decimals, decimalsof(s.obsvalue[i]));
    return std::pow(10.0, -(decimals + 1));
}

void adjustlow(AppState& s, int i, double gap) {
    // The first class keeps its lower limit; each later one starts a gap above the previous
    // class's upper limit.
    if (i > 1) s.classlow[i] = s.classlow[i] + gap;
}

void setfromrange(AppState& s, int p, int c, int q) {
    s.classlow[c] = s.obsvalue[p];
    s.classhigh[c] = s.obsvalue[q];
}

void equallimits(AppState& s) {
    const int k = s.nclasses;
    // For example, min 0, max 10 and 4 classes give w = 2.5, so class 2 runs from 2.5 + gap to 5.
    const double w = (s.maxval - s.minval) / k;
    const double gap = k > 1 ? classgap(s, w) : s.gap;
    for (int i = 1; i <= k; ++i) {
        s.classlow[i] = (i - 1) * w + s.minval;
        adjustlow(s, i, gap);
        s.classhigh[i] = i * w + s.minval;
    }
    // (maxval - minval) / k * k can round below maxval.
    if (k >= 1 && s.classhigh[k] < s.maxval) s.classhigh[k] = s.maxval;
}

void quantilelimits(AppState& s) {
    const int k = s.nclasses;
    if (k < 1 || s.nobs < k) return;
    const int size = s.nobs / k;
    int extra = s.nobs - k * size;
    int start = 1;
    for (int i = 1; i <= k; ++i) {
        const int first = start;
        // With nobs 10 and k 3, size is 3 and extra 1: the classes take positions 1..4, 5..7 and
        // 8..10, the spare observations going to the first classes.
        int last = start + size - 1;
        if (extra > 0) ++last;
        --extra;
        start = last + 1;
        setfromrange(s, first, i, last);
    }
}

void stdevlimits(AppState& s) {
    const int k = s.nclasses;
    if (k < 1) return;
    const double half = k / 2.0;
    // The k classes, each one stdev wide, are centred on the mean: mean 50, stdev 10 and k 4 give
    // 30..40 up to 60..70.
    const double base = s.meanval - half * s.stdev;
    const double gap = k > 1 ? classgap(s, s.stdev) : s.gap;
    for (int i = 1; i <= k; ++i) {
        s.classlow[i] = (i - 1) * s.stdev + base;
        s.classhigh[i] = s.classlow[i] + s.stdev;
        adjustlow(s, i, gap);
    }
    for (int i = 1; i <= s.nobs; ++i) {
        // The last class is widened to reach the largest value.
        if (s.obsvalue[i] > s.classhigh[k]) s.classhigh[k] = s.obsvalue[i];
        if (s.obsvalue[i] < s.classlow[1]) s.classlow[1] = s.obsvalue[1];
    }
}

void assignclasses(AppState& s) {
    const int k = s.nclasses;
    for (int j = 1; j <= k; ++j)
        s.classcount[j] = 0;
    for (int i = 1; i <= s.nobs; ++i) {
        s.obsclass[i] = 0;
        const double v = s.obsvalue[i];
        for (int j = 1; j <= k; ++j) {
            // Where limits overlap, the later class wins obsclass, but every matching class counts
            // the value; a value in no class keeps 0.
            if (s.classlow[j] <= v && v <= s.classhigh[j]) {
                s.obsclass[i] = static_cast<std::int16_t>(j);
                ++s.classcount[j];
            }
        }
    }
}

void clearclasses(AppState& s) {
    for (int i = 1; i <= s.nobs; ++i)
        s.obsclass[i] = 0;
}

void clearlimits(AppState& s) {
    for (int i = 1; i <= s.nclasses; ++i) {
        s.classlow[i] = 0;
        s.classhigh[i] = 0;
    }
}

ClassingResult computelimits(AppState& s) {
    if (s.nclasses < 1) return {};
    const Method m = methodof(s);
    const bool bypositions = m == Method::Quantiles || m == Method::MinimumVariance;
    if (bypositions && s.nobs < s.nclasses) return {false, std::string(FEWER_OBS_THAN_CLASSES)};
    switch (m) {
    case Method::EqualInterval:
        equallimits(s);
        break;
    case Method::Quantiles:
        quantilelimits(s);
        break;
    case Method::StandardDeviation:
        stdevlimits(s);
        break;
    case Method::MinimumVariance:
        minvarlimits(s);
        break;
    case Method::UserDefined:
    case Method::None:
        break; // the limits as typed
    }
    return {};
}

int firstreversedclass(const AppState& s) {
    // Returns the 1-based number of the first class whose upper limit is below its lower one, or 0
    // when there is none.
    for (int i = 1; i <= s.nclasses; ++i)
        if (s.classhigh[i] < s.classlow[i]) return i;
    return 0;
}

ClassingResult checkuserlimits(const AppState& s) {
    if (firstreversedclass(s) != 0) return {false, std::string(LIMITS_REVERSED)};
    return {};
}

} // namespace morvik
