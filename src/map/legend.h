#pragma once
// The legend of a map: its heading, one row per class and a "No data" row,
// with the class limits as the results window shows them or rounded.

#include "map/colours.h"
#include "state/appstate.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace morvik {

// digits * 10^exponent; digits has no trailing zero unless it is 0.
struct Decimal {
    std::int64_t digits = 0;
    int exponent = 0;
    double value() const;
    friend bool operator==(const Decimal&, const Decimal&) = default;
};

// The same number with the trailing zeros of digits moved into the exponent.
Decimal normalised(Decimal d);

// The roundest number r with a < r <= b: the fewest significant digits
// (0 has none), then the nearest to the middle of a and b, then the one with
// the larger last digit. Nothing when every such number needs more than 15
// significant digits, or when a >= b.
std::optional<Decimal> roundestbetween(double a, double b);

// A number with thousands separators and "0" before a leading decimal point:
// "1,000,000", "-0.25". The double form keeps the digits strform shows, and
// its exponent form where strform uses one.
std::string groupedform(const Decimal& d);
std::string groupedform(double x);

struct ClassLimit {
    double value = 0;
    std::string text;
    bool exact = false; // rounding asked for, but the exact limit kept and marked
};

struct ClassLimits {
    ClassLimit low, high;
};

// The limits of classes 1..nclasses in strform.
std::vector<ClassLimits> exactlimits(const AppState& s);

// The limits of classes 1..nclasses rounded. Between classes c and c+1 both
// take the roundest number above every value of class c and at most the
// least of class c+1, so that a class holds x when low <= x < high (the last
// class also x = high) exactly as the classing assigned it. Where no such
// number exists (a class is empty, or a value of class c is not below every
// value of class c+1) both keep the exact limits, marked. The outer limits
// are the smallest and largest value rounded outward to the last digit of
// the neighbouring break. Texts are grouped, a marked one ends in LIMIT_MARK.
std::vector<ClassLimits> roundedlimits(const AppState& s);

inline constexpr std::string_view LIMIT_MARK = "*";
inline constexpr std::string_view LIMIT_NOTE =
    "* Exact limit: no rounder number keeps every observation in its class.";
inline constexpr std::string_view NODATA_LABEL = "No data";

struct LegendRow {
    Rgb colour;
    bool nodata = false; // drawn in the "No data" style
    std::string label;   // "No data" on that row; empty on a class row
    std::string low, high;
    std::string range; // "low – high" without strform's leading blanks; empty for "No data"
    std::string count; // features drawn in it, in strform
};

struct Legend {
    std::string title;           // the data title
    std::string method;          // the method name
    std::string classes;         // "5 classes"
    std::vector<LegendRow> rows; // classes 1..nclasses, then "No data"
    std::string note;            // LIMIT_NOTE when a limit is marked, else empty
};

// featureclass holds each feature's class (0 for "No data", as featureclasses
// gives it); palette holds a colour for each class.
Legend makelegend(const AppState& s, std::span<const int> featureclass, const Palette& palette,
                  bool round);

// What the window says beside the scheme's choice for k classes: whether the
// colours are interpolated and whether ColorBrewer marks them colour-blind
// safe.
std::string palettenote(const ColourScheme& scheme, int k, const Palette& palette);

} // namespace morvik
