#pragma once
// Reading a "name, value" data file into the observation table.

#include "state/appstate.h"

#include <cstddef>
#include <optional>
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

// The magnitudes a value may have to be classed: 0, or MINMAGNITUDE to
// MAXMAGNITUDE. Within them every statistic, limit, cost and graph position
// stays finite, and every nonzero one normal, for up to 32767 observations
// (N < 2^15, the most a 16-bit count holds): no result loses precision to
// overflow or underflow.
//
// Large side, B = 2^480. The sum of the values stays below N B < 2^495 and
// the sum of squares below N B^2 < 2^975; n times the sum of squares, the
// square of the sum and the minimum-variance s1^2 below N^2 B^2 < 2^990, and
// so do their differences and quotients and every cost (s2 - s1^2/w is at
// most the class's s2, and a division's costs add up to at most the whole
// sum of squares), which keeps the costs below the +infinity they start
// from. The range max - min is at most 2B; the sample variance is at most
// the sum of squares over n - 1, so 2B^2, and mean +- 7.5 standard
// deviations stays within 12B, gap within B/10. Rounding adds a factor below
// 1 + N 2^-53. Headroom left: a factor of 2^33 at least.
//
// Small side, S = 2^-400. A nonzero value of magnitude S or more is a whole
// multiple of q = 2^-452, the weight of its last bit. Sums and differences
// of multiples of a power of two g are multiples of g, products of
// multiples of g and h multiples of g h, and rounding to a double keeps that.
// So nonzero sums of values are at least q, nonzero sums of squares (and
// n s2 - s1^2) at least q^2 = 2^-904. Dividing by a count below 2^30 (n, w,
// k, n(n - 1)) leaves at least 2^-934 (mean, variance, s1^2/w, range / k),
// whose last bits weigh at least 2^-986; so every nonzero sum or difference
// of these, such as d, a cost, or mean - k/2 standard deviations, is at
// least 2^-986, above 2^-1022, the least normal double. The graph's scale,
// 4800 / range, stays below 2^465.
inline constexpr double MAXMAGNITUDE = 0x1p480;  // about 3.1E+144
inline constexpr double MINMAGNITUDE = 0x1p-400; // about 3.9E-121

// Parses the bytes of a data file. A file that breaks the format is refused
// whole with a message naming its first faulty line.
ParseResult parsedatafile(std::string_view bytes);

enum class ImportStatus { Success, CannotOpen, Refused };

struct ImportResult {
    ImportStatus status;
    std::string message;  // the text to show the user
    std::string reason{}; // CannotOpen: why, in the system's words
};

inline constexpr std::string_view IMPORT_OK = "Data successfully imported.";
inline constexpr std::string_view IMPORT_CANNOT_OPEN = "Problem accessing data.  Please fix it.";
inline constexpr std::string_view IMPORT_TOO_LARGE =
    "Problem reading data: the file is too large.  Please fix it.";

// A full table of 32,767 records with names of about 2000 characters fits;
// anything larger is not a data file for this program.
inline constexpr std::size_t MAXFILEBYTES = 64u << 20;

// Imports the file at path under title. Only a successful import changes s:
// title, the rows 1..nobs, the sums and statistics, min, max and gap.
ImportResult importfile(AppState& s, const std::string& path, std::string_view title);

// The same for the bytes of a data file already read.
ImportResult importtext(AppState& s, std::string_view bytes, std::string_view title);

// Fills s from records already read (1 <= size <= MAXOBS), as importfile does,
// and each row's place among the records. With keepkeys each record's name is
// also kept uncut as the row's key (a table's); without, the keys are cleared.
void loadrecords(AppState& s, const std::vector<Record>& records, std::string_view title,
                 bool keepkeys = false);

// Brings a file's text to UTF-8 as the data file's reader does: UTF-16 after
// its byte-order mark, UTF-8 as it stands (its own mark dropped), anything
// else as Windows-1252. bytes is pointed at converted where a conversion was
// needed. False when UTF-16 text breaks off; bytes then holds what came before.
bool decodeutf8text(std::string_view& bytes, std::string& converted);

// Reads a value's text, blanks already trimmed, as the data file's reader
// reads a value: the whole text one number of a magnitude that can be
// classed. Returns the fault ("not a number", "the value is too large to
// class", ...), or nullopt with value set.
std::optional<std::string_view> readvalue(std::string_view text, double& value);

// The fault of a computed value outside the magnitudes that can be classed.
std::optional<std::string_view> valuefault(double value);

// Sorts rows 1..nobs ascending by value, moving value, name, key and place
// together and leaving obsclass in place. Equal values are exchanged too, which fixes the
// order in which they end up.
void shellsort(AppState& s);

} // namespace morvik
