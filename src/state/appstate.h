#pragma once
// The one record that every window reads and writes. Rows are 1-based, as the
// user sees them: observations occupy rows 1..nobs, classes rows 1..nclasses.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvik {

// The most that the 16-bit counts, class numbers and positions hold.
inline constexpr int MAXOBS = 32767;
inline constexpr int MAXCLASSES = 15;
inline constexpr int NAMELEN = 25; // characters (code points) of every obsname

struct AppState {
    // Observation table, rows 0..MAXOBS; row 0 never holds an observation.
    // Sized once by the constructor and never resized; on the heap, since the
    // full table is far too large for a stack. A name is empty until stored,
    // then exactly NAMELEN characters; readname gives blanks for an empty one,
    // so that a new state costs no allocation per row.
    std::vector<std::string> obsname; // UTF-8
    std::vector<double> obsvalue;
    std::vector<std::int16_t> obsclass;
    // Per row, its place among the rows as read (1 for the first) and, from a
    // table, its key as read, not cut to the name width; moved with the rows
    // by the sort. Filled by an import, so a new state allocates nothing for
    // them; obskey stays empty after a data file, whose names are the keys.
    std::vector<std::int16_t> obsorder;
    std::vector<std::string> obskey;

    // Class table, rows 0..nclasses; empty until newclasstable first runs.
    std::vector<double> classlow;
    std::vector<double> classhigh;
    std::vector<std::int16_t> classcount;

    std::int16_t nobs = 0;
    std::string title;
    double sumval = 0;
    double sumsq = 0;
    double meanval = 0;
    double stdev = 0;
    double minval = 0;
    double maxval = 0;
    double gap = 0;
    std::int16_t nclasses = 0;
    std::int16_t method = 0;
    std::string methodname;
    bool fromresults = false;
    std::string importfolder;
    std::string savefolder;

    // Working matrices of the last minimum-variance classing, (k+1) x (n+1)
    // cells each, row-major by number of classes c: cell (c, l) is at c*(n+1)+l.
    std::vector<double> bestcost;
    std::vector<std::int16_t> firstindex;
    int matrixcols = 0; // n + 1 of the last minimum-variance classing

    AppState();
};

// Fits a text to the fixed name width: its first NAMELEN characters, or the
// text padded with blanks. Counts UTF-8 code points and never splits one,
// nor a user-perceived character where keeping it whole costs one (utf8cut).
std::string fitname(std::string_view text);

void storename(AppState& s, int row, std::string_view text);
// The stored name of the row, NAMELEN blanks when none was stored.
const std::string& readname(const AppState& s, int row);

// A stored name without the blanks that fill it to the name width: the name
// as it was read, cut to NAMELEN characters.
std::string_view barename(std::string_view name);

// Re-creates the class table with rows 0..k, every limit 0 and every count 0.
void newclasstable(AppState& s, int k);

// A copy of the class table and the method's name, as a classing left them:
// what the results window shows. A number pick in the classing window
// re-creates the record's own table before any OK, and the limits window
// types into it; what is printed and saved from the results must not follow.
struct ClassTable {
    std::int16_t nclasses = 0;
    std::string methodname;
    std::vector<double> classlow; // rows 0..nclasses, as in the record
    std::vector<double> classhigh;
    std::vector<std::int16_t> classcount;
};
ClassTable classtable(const AppState& s);

// The classing methods by the codes that the record's method holds; None
// until one is picked.
enum class Method : std::int16_t {
    None = 0,
    EqualInterval = 1,
    Quantiles = 2,
    StandardDeviation = 3,
    MinimumVariance = 4,
    UserDefined = 5,
};
inline Method methodof(const AppState& s) {
    return static_cast<Method>(s.method);
}

// The method names in the order the classing window lists them; method m is
// METHODNAMES[m - 1].
inline constexpr std::array<std::string_view, 5> METHODNAMES = {
    "Equal Interval", "Quantiles", "Standard Deviation", "Minimum Variance", "User-Defined"};

} // namespace morvik
