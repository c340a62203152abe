#pragma once
// Reading a "name, value" data file into the observation table.

#include "state/appstate.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morvik {

struct Record {
    std::string name; // UTF-8, as read (not yet fitted to the name width)
    double value = 0;
};

struct ParseResult {
    std::vector<Record> records;
    std::string error; // empty when the file is accepted
};

// Parses the bytes of a data file. A file that breaks the format is refused
// whole with a message naming its first faulty line.
ParseResult parsedatafile(std::string_view bytes);

enum class ImportStatus { Success, CannotOpen, Refused };

struct ImportResult {
    ImportStatus status;
    std::string message; // the text to show the user
};

inline constexpr std::string_view IMPORT_OK = "Data successfully imported.";
inline constexpr std::string_view IMPORT_CANNOT_OPEN = "Problem accessing data.  Please fix it.";
inline constexpr std::string_view IMPORT_TOO_LARGE =
    "Problem reading data: the file is too large.  Please fix it.";

// 1000 records with names of a few thousand characters fit with room to
// spare; anything larger is not a data file for this program.
inline constexpr std::size_t MAXFILEBYTES = 64u << 20;

// Imports the file at path under title. Only a successful import changes s:
// title, the rows 1..nobs, the sums and statistics, min, max and gap.
ImportResult importfile(AppState& s, const std::string& path, std::string_view title);

// The same for the bytes of a data file already read.
ImportResult importtext(AppState& s, std::string_view bytes, std::string_view title);

// Fills s from records already read (1 <= size <= MAXOBS), as importfile does.
void loadrecords(AppState& s, const std::vector<Record>& records, std::string_view title);

// Sorts rows 1..nobs ascending by value, moving value and name together and
// leaving obsclass in place. Equal values are exchanged too, which fixes the
// order in which they end up.
void shellsort(AppState& s);

} // namespace morvik
