#pragma once
// Class limits by the five methods and the assignment of the observations to
// classes. Everything works on the sorted rows 1..nobs and the class table
// rows 1..nclasses of one AppState; positions and classes are 1-based.

#include "state/appstate.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvik {

// The gap Equal Interval and Standard Deviation put between a class's lower
// limit and the upper limit of the class below, for classes of this width:
// the state's gap (0.1, or minval/10 for negative data), except where that
// is not smaller than the width and would set lower limits above upper ones.
// There it is one tenth of the smallest step of the values as written, as
// 0.001 for values written with two decimals.
double classgap(const AppState& s, double width);

// Moves the lower limit of class i up by gap; class 1 keeps its own.
void adjustlow(AppState& s, int i, double gap);

// Class c runs from the value at position p to the value at position q.
void setfromrange(AppState& s, int p, int c, int q);

// Equal widths over minval..maxval; a top limit that rounds below maxval is
// raised to it so that the largest observation always has a class.
void equallimits(AppState& s);

// Equal numbers of consecutive observations, the first classes taking one
// more. Needs nobs >= nclasses; otherwise nothing changes.
void quantilelimits(AppState& s);

// Classes one standard deviation wide about the mean, the outer two
// stretched to the smallest and largest value.
void stdevlimits(AppState& s);

// The division into nclasses runs of consecutive observations with the least
// total within-class sum of squared deviations. Fills the working matrices
// bestcost and firstindex (matrixcols = nobs + 1) exactly as the plain
// dynamic programme does, but skips candidates that provably can neither win
// nor tie. Needs 1 <= nclasses <= nobs; otherwise nothing changes. Returns
// the number of candidate tests made, for measurement.
std::int64_t minvarlimits(AppState& s);

// The last step of minvarlimits: sets the limits of classes nclasses down to
// 1 by following firstindex back from (nclasses, nobs). Row c of the working
// matrices does not depend on how many classes filled them, so after a run
// with K classes this gives, for any nclasses <= K over the same
// observations, exactly the limits of a run with nclasses. Does nothing
// unless 1 <= nclasses <= nobs and the matrices are that large.
void minvarbacktrack(AppState& s);

// Clears obsclass of rows 1..nobs and classcount of classes 1..nclasses, then
// gives every observation the highest class whose limits (both inclusive)
// hold it and counts it in every such class. An observation in no class
// keeps 0.
void assignclasses(AppState& s);

// The results window's OK: every observation of rows 1..nobs without a class.
void clearclasses(AppState& s);

// Both limits of classes 1..nclasses back to 0: a fresh classing window and
// the limits window start from no typed limits.
void clearlimits(AppState& s);

inline constexpr std::string_view FEWER_OBS_THAN_CLASSES =
    "There are fewer observations than classes.  Choose fewer classes.";
inline constexpr std::string_view LIMITS_REVERSED =
    "The upper class limit must be larger than the lower class limit.  Choose again.";

struct ClassingResult {
    bool done = true;    // false: refused, and nothing in the state changed
    std::string message; // when refused, the text for the user; the window titles its box
};

// The classing window's OK: sets the limits of classes 1..nclasses by the
// method (UserDefined, or no method, keeps the limits as they stand).
// Quantiles and MinimumVariance are refused when nobs < nclasses. Without a
// class table (nclasses < 1) nothing is done. Does not assign classes: the
// caller runs assignclasses after a success.
ClassingResult computelimits(AppState& s);

// The first class of 1..nclasses whose upper limit lies below its lower one;
// 0 when there is none. Equal limits pass.
int firstreversedclass(const AppState& s);

// The limits window's OK: refused when firstreversedclass finds a class.
ClassingResult checkuserlimits(const AppState& s);

struct TypedLimits {
    double low = 0;
    double high = 0;
};

// One classing as every road asks for it: the classing window's number
// pick, method pick and OK, a comparison cell, the command line.
struct ClassingRequest {
    int classes = 0; // 1..MAXCLASSES
    Method method = Method::None;
    // UserDefined: the limits of classes 1.., a class beyond them 0 to 0.
    std::vector<TypedLimits> typed{};
    // Refuse typed limits whose upper lies below the lower. The classing
    // window's OK takes them as they stand; only the limits window checks.
    bool checktyped = false;
};

struct ClassingOutcome {
    bool done = true;      // false: refused; the class table is then new and empty
    std::string message;   // when refused, the text for the user
    int reversedclass = 0; // refused typed limits: the first reversed class
};

// A new class table of r.classes rows, the method and its name recorded, the
// limits set by the method (or typed), then every observation assigned; the
// fit is fitstats' to measure, for the callers that show it. Refused as computelimits refuses, and
// with checktyped as checkuserlimits does.
ClassingOutcome classify(AppState& s, const ClassingRequest& r);

} // namespace morvik
