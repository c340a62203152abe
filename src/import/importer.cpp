#include "import/importer.h"

#include "state/numforms.h"
#include "state/textfile.h"
#include "state/utf8.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace morvik {

namespace {

// A full table of 32,767 records with names of about 2000 characters fits;
// anything larger is not a data file for this program.
constexpr std::size_t MAXFILEBYTES = 64u << 20;

bool isblank(char c) {
    return c == ' ' || c == '\t';
}

std::size_t skipblanks(std::string_view line, std::size_t i) {
    while (i < line.size() && isblank(line[i]))
        ++i;
    return i;
}

std::string faultat(std::size_t lineno, std::string_view fault) {
    return "Problem reading data at line " + std::to_string(lineno) + ": " + std::string(fault) +
           ".  Please fix it.";
}

// Reads one non-blank line into rec, or returns the fault that refuses it.
std::optional<std::string_view> parseline(std::string_view line, Record& rec) {
    std::size_t i = skipblanks(line, 0);
    std::size_t comma;
    if (i < line.size() && line[i] == '"') {
        const auto close = line.find('"', i + 1);
        if (close == std::string_view::npos) return "the name has no closing quote";
        rec.name = std::string(line.substr(i + 1, close - i - 1));
        comma = skipblanks(line, close + 1);
        if (comma >= line.size() || line[comma] != ',') return "there is no comma after the name";
    } else {
        comma = line.find(',', i);
        if (comma == std::string_view::npos) return "there is no comma after the name";
        rec.name = std::string(line.substr(i, comma - i));
    }
    const std::size_t v = skipblanks(line, comma + 1);
    if (v >= line.size()) return "the value is missing";
    if (line[v] == '"') return "the value is quoted";
    const NumberScan scan = scannumber(line.substr(v));
    if (scan.length == 0) return "the value is not a number";
    const std::size_t end = skipblanks(line, v + scan.length);
    if (end < line.size())
        return line[end] == ',' ? "the line has more than two fields" : "the value is not a number";
    if (scan.overflow) return "the value is too large";
    rec.value = scan.value;
    return std::nullopt;
}

} // namespace

ParseResult parsedatafile(std::string_view bytes) {
    ParseResult result;
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    std::string decoded;
    if (!isvalidutf8(bytes)) {
        decoded = cp1252toutf8(bytes);
        bytes = decoded;
    }
    std::size_t lineno = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
        auto eol = bytes.find('\n', pos);
        if (eol == std::string_view::npos) eol = bytes.size();
        std::string_view line = bytes.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineno;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (skipblanks(line, 0) == line.size()) continue;
        if (result.records.size() == MAXOBS) {
            result.error = faultat(lineno, "the file holds more than 32,767 records");
            break;
        }
        Record rec;
        if (const auto fault = parseline(line, rec)) {
            result.error = faultat(lineno, *fault);
            break;
        }
        result.records.push_back(std::move(rec));
    }
    if (result.error.empty() && result.records.empty())
        result.error = "Problem reading data: the file holds no records.  Please fix it.";
    if (!result.error.empty()) result.records.clear();
    return result;
}

void loadrecords(AppState& s, const std::vector<Record>& records, std::string_view title) {
    s.title = std::string(title);
    s.nobs = 0;
    s.sumval = 0;
    s.sumsq = 0;
    for (const Record& rec : records) {
        ++s.nobs;
        storename(s, s.nobs, rec.name);
        s.obsvalue[s.nobs] = rec.value;
        s.sumval += rec.value;
        s.sumsq += rec.value * rec.value;
    }
    const double n = s.nobs;
    s.meanval = s.sumval / n;
    const double radicand = (n * s.sumsq - s.sumval * s.sumval) / (n * (n - 1));
    // One record has no deviation, and rounding can push equal values below 0.
    s.stdev = (s.nobs > 1 && radicand >= 0) ? std::sqrt(radicand) : 0.0;
    shellsort(s);
    s.minval = s.obsvalue[1];
    s.maxval = s.obsvalue[s.nobs];
    s.gap = s.minval < 0 ? s.minval / 10 : 0.1;
}

ImportResult importfile(AppState& s, const std::string& path, std::string_view title) {
    const FileContent file = readtextfile(path, MAXFILEBYTES);
    if (file.status == ReadStatus::CannotOpen)
        return {ImportStatus::CannotOpen, std::string(IMPORT_CANNOT_OPEN)};
    if (file.status == ReadStatus::TooLarge)
        return {ImportStatus::Refused,
                "Problem reading data: the file is too large.  Please fix it."};
    return importtext(s, file.bytes, title);
}

ImportResult importtext(AppState& s, std::string_view bytes, std::string_view title) {
    const ParseResult parsed = parsedatafile(bytes);
    if (!parsed.error.empty()) return {ImportStatus::Refused, parsed.error};
    loadrecords(s, parsed.records, title);
    return {ImportStatus::Success, std::string(IMPORT_OK)};
}

namespace {

struct Entry {
    double value;
    int from; // the row whose name goes with the value
};

// The sort's increments 2^m - 1, largest first; none for fewer than two rows.
std::vector<int> increments(int n) {
    int inc = 2;
    do
        inc *= 2;
    while (inc < n);
    std::vector<int> incs;
    for (inc = (inc - 1) / 2; inc > 0; inc = (inc - 1) / 2)
        incs.push_back(inc);
    return incs;
}

bool lessvalue(const Entry& a, const Entry& b) {
    return a.value < b.value;
}

// Inserts the entries of the run from row r + inc on, each in front of every
// equal one, until a budget of moves is spent. Returns the first row not yet
// inserted (beyond n when all are).
int insertwithin(std::vector<Entry>& rows, int r, int inc, long budget) {
    const auto n = static_cast<int>(rows.size()) - 1;
    int k = r + inc;
    for (; k <= n && budget >= 0; k += inc) {
        const Entry e = rows[k];
        int j = k - inc;
        for (; j > 0 && e.value <= rows[j].value; j -= inc)
            rows[j + inc] = rows[j];
        rows[j + inc] = e;
        budget -= (k - j) / inc - 1;
    }
    return k;
}

// Rows r.. below k of the run hold their entries in final order, the rest as
// before the pass. The rest, reversed and stable-sorted, go in front of the
// equal ones already placed.
void finishbysorting(std::vector<Entry>& rows, int r, int k, int inc, std::vector<Entry>& placed,
                     std::vector<Entry>& rest) {
    const auto n = static_cast<int>(rows.size()) - 1;
    rest.clear();
    for (int i = r + (n - r) / inc * inc; i >= k; i -= inc)
        rest.push_back(rows[i]);
    std::stable_sort(rest.begin(), rest.end(), lessvalue);
    placed.clear();
    for (int i = r; i < k; i += inc)
        placed.push_back(rows[i]);
    std::size_t a = 0;
    std::size_t b = 0;
    for (int i = r; i <= n; i += inc)
        rows[i] = b == placed.size() || (a < rest.size() && !lessvalue(placed[b], rest[a]))
                      ? rest[a++]
                      : placed[b++];
}

// One pass of the exchanging steps is an insertion sort of each run of rows
// r, r + inc, r + 2 inc, ... in which an entry moves in front of every equal
// one. So each run ends up sorted by value with equal values in the reverse
// of their order before the pass, whatever way that is computed. Insertion
// in place is quickest on the nearly sorted runs of the later passes but
// costs O(len^2) moves on ties; past a budget of moves a sort finishes the
// run in O(len log len).
void sortrun(std::vector<Entry>& rows, int r, int inc, std::vector<Entry>& placed,
             std::vector<Entry>& rest) {
    const auto n = static_cast<int>(rows.size()) - 1;
    const int k = insertwithin(rows, r, inc, 4L * ((n - r) / inc + 1) + 16);
    if (k <= n) finishbysorting(rows, r, k, inc, placed, rest);
}

// Row i takes the name of row from[i], for rows 1..n, following each cycle
// of the permutation so that every name moves once.
void permutenames(std::vector<std::string>& names, std::vector<Entry>& rows) {
    const auto n = static_cast<int>(rows.size()) - 1;
    for (int start = 1; start <= n; ++start) {
        if (rows[start].from == 0) continue; // already in place
        std::string held = std::move(names[start]);
        int at = start;
        while (rows[at].from != start) {
            const int from = rows[at].from;
            names[at] = std::move(names[from]);
            rows[at].from = 0;
            at = from;
        }
        names[at] = std::move(held);
        rows[at].from = 0;
    }
}

} // namespace

void shellsort(AppState& s) {
    const int n = s.nobs;
    std::vector<Entry> rows(static_cast<std::size_t>(n) + 1);
    for (int i = 1; i <= n; ++i)
        rows[i] = {s.obsvalue[i], i};
    std::vector<Entry> placed;
    std::vector<Entry> rest;
    for (const int inc : increments(n))
        for (int r = 1; r <= inc && r + inc <= n; ++r)
            sortrun(rows, r, inc, placed, rest);
    for (int i = 1; i <= n; ++i)
        s.obsvalue[i] = rows[i].value;
    permutenames(s.obsname, rows);
}

} // namespace morvik
