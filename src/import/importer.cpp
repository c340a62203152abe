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

// Reads the quoted name whose opening quote is at line[open]; a doubled quote
// inside stands for one, as the results file writes it. Returns the position
// after the closing quote, or npos when there is none.
std::size_t readquoted(std::string_view line, std::size_t open, std::string& name) {
    for (std::size_t from = open + 1;;) {
        const std::size_t quote = line.find('"', from);
        if (quote == std::string_view::npos) return quote;
        name.append(line.substr(from, quote - from));
        if (quote + 1 == line.size() || line[quote + 1] != '"') return quote + 1;
        name += '"';
        from = quote + 2;
    }
}

// Reads the name field into rec and finds the comma after it, or returns the
// fault that refuses the line.
std::optional<std::string_view> parsename(std::string_view line, Record& rec, std::size_t& comma) {
    const std::size_t i = skipblanks(line, 0);
    if (i < line.size() && line[i] == '"') {
        const std::size_t close = readquoted(line, i, rec.name);
        if (close == std::string_view::npos) return "the name has no closing quote";
        comma = skipblanks(line, close);
        if (comma >= line.size() || line[comma] != ',') return "there is no comma after the name";
    } else {
        comma = line.find(',', i);
        if (comma == std::string_view::npos) return "there is no comma after the name";
        rec.name = std::string(line.substr(i, comma - i));
    }
    // A NUL would end the name early wherever it is handed on as a C string.
    if (rec.name.find('\0') != std::string::npos) return "the name holds a NUL character";
    return std::nullopt;
}

// Whether the number text has a digit other than 0 before any exponent: a
// value that reads as 0 without being 0 lies below the smallest double.
bool hasnonzerodigit(std::string_view number) {
    return number.substr(0, number.find_first_of("eE")).find_first_of("123456789") !=
           std::string_view::npos;
}

// A value outside MINMAGNITUDE..MAXMAGNITUDE (other than 0) cannot be classed
// exactly; text is the value as written.
std::optional<std::string_view> rangefault(std::string_view text, double value) {
    const double magnitude = std::fabs(value);
    if (magnitude > MAXMAGNITUDE) return "the value is too large to class";
    if (magnitude < MINMAGNITUDE && (magnitude > 0 || hasnonzerodigit(text)))
        return "the value is too small to class";
    return std::nullopt;
}

std::optional<std::string_view> scanfault(std::string_view number, const NumberScan& scan) {
    if (scan.overflow) return "the value is too large";
    return rangefault(number, scan.value);
}

// Reads one non-blank line into rec, or returns the fault that refuses it.
std::optional<std::string_view> parseline(std::string_view line, Record& rec) {
    std::size_t comma = 0;
    if (const auto fault = parsename(line, rec, comma)) return fault;
    const std::size_t v = skipblanks(line, comma + 1);
    if (v >= line.size()) return "the value is missing";
    if (line[v] == '"') return "the value is quoted";
    const NumberScan scan = scannumber(line.substr(v));
    if (scan.length == 0) return "the value is not a number";
    const std::size_t end = skipblanks(line, v + scan.length);
    if (end < line.size())
        return line[end] == ',' ? "the line has more than two fields" : "the value is not a number";
    if (const auto fault = scanfault(line.substr(v, scan.length), scan)) return fault;
    rec.value = scan.value;
    return std::nullopt;
}

// The line that starts at pos; pos moves past its end. A line ends at CR LF,
// at LF or at a lone CR (old Mac files), or at the end of the text.
std::string_view nextline(std::string_view text, std::size_t& pos) {
    std::size_t eol = pos;
    while (eol < text.size() && text[eol] != '\n' && text[eol] != '\r')
        ++eol;
    const std::string_view line = text.substr(pos, eol - pos);
    pos = eol + (text.substr(eol, 2) == "\r\n" ? 2 : 1);
    return line;
}

// The number of line ends in text: the lines nextline finds, less a last
// one that the text ends inside.
std::size_t lineends(std::string_view text) {
    std::size_t n = 0;
    std::size_t pos = 0;
    for (; pos < text.size(); ++n)
        nextline(text, pos);
    return pos > text.size() ? n - 1 : n;
}

// Returns the fault that refuses the file, or an empty text.
std::string decodetext(std::string_view& bytes, std::string& converted) {
    if (decodeutf8text(bytes, converted)) return {};
    return faultat(lineends(bytes) + 1, "the text is not valid UTF-16");
}

} // namespace

bool decodeutf8text(std::string_view& bytes, std::string& converted) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        Utf16Text utf16 = utf16toutf8(bytes.substr(2), bytes[0] == '\xFE');
        converted = std::move(utf16.text);
        bytes = converted;
        return utf16.valid;
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    if (!isvalidutf8(bytes)) {
        converted = cp1252toutf8(bytes);
        bytes = converted;
    }
    return true;
}

std::optional<std::string_view> readvalue(std::string_view text, double& value) {
    const NumberScan scan = scannumber(text);
    if (scan.length == 0 || scan.length != text.size()) return "not a number";
    if (const auto fault = scanfault(text, scan)) return fault;
    value = scan.value;
    return std::nullopt;
}

std::optional<std::string_view> valuefault(double value) {
    return rangefault({}, value);
}

ParseResult parsedatafile(std::string_view bytes) {
    ParseResult result;
    std::string converted;
    result.error = decodetext(bytes, converted);
    if (!result.error.empty()) return result;
    std::size_t lineno = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::string_view line = nextline(bytes, pos);
        ++lineno;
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

void loadrecords(AppState& s, const std::vector<Record>& records, std::string_view title,
                 bool keepkeys) {
    s.title = std::string(title);
    s.nobs = 0;
    s.sumval = 0;
    s.sumsq = 0;
    s.obsorder.assign(records.size() + 1, 0);
    s.obskey.clear();
    if (keepkeys) s.obskey.resize(records.size() + 1);
    for (const Record& rec : records) {
        ++s.nobs;
        storename(s, s.nobs, rec.name);
        s.obsorder[s.nobs] = s.nobs;
        if (keepkeys) s.obskey[s.nobs] = rec.name;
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
        return {ImportStatus::CannotOpen, std::string(IMPORT_CANNOT_OPEN), file.reason};
    if (file.status == ReadStatus::TooLarge)
        return {ImportStatus::Refused, std::string(IMPORT_TOO_LARGE)};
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

// Row i takes the item of row from[i], for rows 1..n, following each cycle
// of the permutation so that every item moves once. An empty list stays so.
template <typename T>
void permute(std::vector<T>& items, const std::vector<Entry>& rows, std::vector<char>& moved) {
    if (items.empty()) return;
    const auto n = static_cast<int>(rows.size()) - 1;
    moved.assign(rows.size(), 0);
    for (int start = 1; start <= n; ++start) {
        if (moved[start] != 0) continue;
        T held = std::move(items[start]);
        int at = start;
        while (rows[at].from != start) {
            const int from = rows[at].from;
            items[at] = std::move(items[from]);
            moved[at] = 1;
            at = from;
        }
        items[at] = std::move(held);
        moved[at] = 1;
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
    std::vector<char> moved;
    permute(s.obsname, rows, moved);
    permute(s.obskey, rows, moved);
    permute(s.obsorder, rows, moved);
}

} // namespace morvik
