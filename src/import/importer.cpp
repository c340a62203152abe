#include "import/importer.h"

#include "state/numforms.h"
#include "state/textfile.h"
#include "state/utf8.h"

#include <cmath>
#include <optional>
#include <utility>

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

void shellsort(AppState& s) {
    const int n = s.nobs;
    int inc = 2;
    do
        inc *= 2;
    while (inc < n);
    for (inc = (inc - 1) / 2; inc > 0; inc = (inc - 1) / 2) {
        for (int i = 1; i <= n - inc; ++i) {
            for (int j = i; j > 0; j -= inc) {
                const int k = j + inc;
                if (s.obsvalue[k] > s.obsvalue[j]) break;
                std::swap(s.obsvalue[j], s.obsvalue[k]);
                std::swap(s.obsname[j], s.obsname[k]);
            }
        }
    }
}

} // namespace morvik
