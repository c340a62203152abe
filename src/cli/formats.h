#pragma once
// The five forms in which morvik-classify gives a classing, and the one of
// its comparison of classings.

#include "classing/compare.h"
#include "cli/options.h"
#include "state/appstate.h"

#include <string>
#include <string_view>

namespace morvik::cli {

// A JSON string: quotes, backslashes and control characters escaped; other
// bytes as they stand, so UTF-8 text stays UTF-8.
std::string jsontext(std::string_view text);

// The shortest text that reads back as the same double; null when not finite.
std::string jsonnumber(double x);

// One object: title, method, fit (gvf, tai and noclass, the observations in
// no class; see fitstats), classes (low, high, count) and observations (name
// without its padding blanks, value, class; class 0 is none).
std::string jsonoutput(const AppState& s);

// The printed report's lines, each ended by a line feed.
std::string reportoutput(const AppState& s);

// The title, the data listing's lines, an empty line and the four statistics.
std::string listingoutput(const AppState& s);

// The classing in the chosen form; Results is exactly what Save writes, Tidy
// the tidy table.
std::string render(const AppState& s, Format format);

// The comparison as CSV, lines ended by a line feed: the header
// "classes,equal,quantiles,stdev,minvar,mark", then a line per number of
// classes with the goodness of variance fit of each method as the
// comparison window shows it (four decimals; empty where the method
// refused) and "*" in the last field of the row that fewestclasses marks
// for target.
std::string compareoutput(const Comparison& c, double target);

} // namespace morvik::cli
