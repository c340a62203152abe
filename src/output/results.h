#pragma once
// What the results window lists, what Print sends to the printer, and the
// results file that Save writes.

#include "state/appstate.h"
#include "state/textfile.h"

#include <string>
#include <string_view>
#include <vector>

namespace morvik {

// The lines of the results window's five lists.
struct ResultsLists {
    std::vector<std::string> observations; // List1: name and class, rows 1..nobs
    std::vector<std::string> classes;      // List2: class numbers 1..nclasses
    std::vector<std::string> lows;         // List3
    std::vector<std::string> highs;        // List4
    std::vector<std::string> counts;       // List5
};
ResultsLists resultslists(const AppState& s);

// The lines under the class lists: the fit of the classing (see fitstats),
// "Goodness of variance fit 0.9741   Tabular accuracy 0.8632", then, when
// some observations are in no class, how many, "3 observations are in no
// class". The first line is empty when no observation is in a class.
// Neither the report nor the results file carries them.
std::vector<std::string> fitlines(const AppState& s);

// The printed report, one string per printed line, without line ends: the
// observations of s under the class table t (by default the record's own).
std::vector<std::string> reportlines(const AppState& s, const ClassTable& t);
std::vector<std::string> reportlines(const AppState& s);

// A text field of the results file: bare, or in double quotes with inner
// quotes doubled when it holds a comma, a double quote, a CR or an LF.
std::string csvtext(std::string_view text);

// The whole results file: 7 + nclasses + nobs lines, each ended by CR LF,
// UTF-8; the method and classes from t (by default the record's own).
std::string resultsfile(const AppState& s, const ClassTable& t);
std::string resultsfile(const AppState& s);

inline constexpr std::string_view SAVE_EMPTY_PATH = "Please enter the correct file path and name.";
inline constexpr std::string_view SAVE_FAILED = "Problem saving data.  Please fix it.";

enum class SaveStatus { Saved, EmptyPath, CannotSave };

// What the save window tells after Save: nothing when saved, else this text;
// the window chooses its box.
struct SaveOutcome {
    SaveStatus status = SaveStatus::Saved;
    std::string message;
};

// Writes the results file to path (a native path) in one step. Any failure
// leaves an earlier file at path as it was and no temporary file behind. An
// existing file that may not be written is refused rather than replaced.
// writer is for tests that make the writing fail part-way.
SaveOutcome saveresults(const AppState& s, const ClassTable& t, const std::string& path,
                        const RawWriter& writer = {});
SaveOutcome saveresults(const AppState& s, const std::string& path, const RawWriter& writer = {});

} // namespace morvik
