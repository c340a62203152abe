#pragma once
// Joining the features of a boundary layer to the observations by name.

#include "state/appstate.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvik {

// One text attribute of every feature of a layer: texts[i] belongs to feature i.
struct TextColumn {
    std::string name;
    std::vector<std::string> texts;
};

// What a stored observation name is joined by: its first NAMELEN characters,
// trailing blanks dropped.
std::string observationkey(std::string_view storedname);

// What a feature's text is joined by: blanks, tabs and line ends trimmed from
// both ends, cut to NAMELEN characters as fitname cuts, trailing blanks dropped.
std::string featurekey(std::string_view text);

// Simple case folding of Basic Latin, Latin-1, Latin Extended-A, Greek and
// Cyrillic letters (U+0000..U+04FF, one code point to one, as Unicode's
// CaseFolding.txt statuses C and S give them). Every other character, and any
// byte that is not well-formed UTF-8, stays as it is.
std::string foldcase(std::string_view text);

struct JoinResult {
    // Per feature: the row (1..nobs) of the observation it is drawn with, or 0
    // for "No data": no observation has its key, or its key is duplicated.
    std::vector<int> featurerow;
    int matched = 0;                       // observations joined to a feature
    std::vector<int> lonerows;             // observations whose key no feature has
    std::vector<std::size_t> lonefeatures; // features whose key no observation has
    // Keys that occur more than once among the observations or among the
    // features, each once, in order of first occurrence. A key duplicated on
    // either side joins nothing.
    std::vector<std::string> duplicatenames;
    std::vector<std::string> duplicatekeys;
    std::size_t nodata = 0; // features with featurerow 0
};

// Joins the observations (names[i] is the stored name of row i + 1) to the
// features (texts[j] is feature j's text). A blank key matches nothing.
JoinResult joinnames(std::span<const std::string> names, std::span<const std::string> texts,
                     bool ignorecase);

// The same for the rows 1..nobs of the state.
JoinResult joinobservations(const AppState& s, std::span<const std::string> texts, bool ignorecase);

// The column whose texts match the most observations; the first of equals,
// and 0 when there is no column.
std::size_t defaultfield(const AppState& s, std::span<const TextColumn> columns, bool ignorecase);

// The lines of the join report: how many observations matched, then, when
// not empty, the observations with no feature, the features with no
// observation, the keys that occur twice on either side and the features
// the layer left out (a line each, as the boundary reader names them).
std::vector<std::string> joinreport(const JoinResult& j, const AppState& s,
                                    std::span<const std::string> texts,
                                    std::span<const std::string> leftout = {});

// Numeric keys that lost their leading zeros on the way (a spreadsheet drops
// them: "01001" became "1001"). width is the most common width of the
// features' keys made of digits alone, the wider of equals, 0 when no key is;
// gained is how many more observations match a feature once every
// observation key of digits alone narrower than width is padded with zeros
// to it (0 when none more would).
struct ZeroPadding {
    std::size_t width = 0;
    int gained = 0;
};
ZeroPadding zeropadding(std::span<const std::string> names, std::span<const std::string> texts,
                        bool ignorecase);

// The stored names with those keys padded to width, stored again.
std::vector<std::string> padnames(std::span<const std::string> names, std::size_t width);

// The join report's line offering the padding.
std::string paddingoffer(int gained);

// Per feature, the class (1..nclasses) of its observation; 0 for "No data",
// which includes an observation without a class.
std::vector<int> featureclasses(const JoinResult& j, std::span<const std::int16_t> obsclass);

} // namespace morvik
