#pragma once
// The four forms in which morvik-classify gives a classing.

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

// One object: title, method, classes (low, high, count) and observations
// (name without its padding blanks, value, class; class 0 is none).
std::string jsonoutput(const AppState& s);

// The printed report's lines, each ended by a line feed.
std::string reportoutput(const AppState& s);

// The title, the data listing's lines, an empty line and the four statistics.
std::string listingoutput(const AppState& s);

// The classing in the chosen form; Results is exactly what Save writes.
std::string render(const AppState& s, Format format);

} // namespace morvik::cli
