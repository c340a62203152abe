#pragma once
// A table as read, before a variable is chosen from it: a file with a header
// row (CSV, TSV) or the attributes of a boundary layer. Cells stay text,
// verbatim, so that a key such as "01001" keeps its zero; numbers are read
// from them only for the columns a variable names.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morvik {

// What a column may serve as. A file's columns are Unknown: any may be a key,
// and a value column is judged by its cells. A layer's fields carry their type.
enum class ColumnKind { Unknown, Text, Integer, Real };

struct TableColumn {
    std::string name;
    ColumnKind kind = ColumnKind::Unknown;
    std::vector<std::string> cells; // one per row; a layer's null is ""
    // Per cell, whether the file had it in double quotes; empty for a layer.
    // Only a quoted cell may group its digits with commas ("5,024,279").
    std::vector<bool> quoted{};
};

struct Table {
    std::string source; // the file's path, for messages
    std::vector<TableColumn> columns;
    // Per row, where it stands in the source: the line of the file it starts
    // on, or a layer's feature position counted from 1.
    std::vector<std::size_t> lines;

    std::size_t rows() const { return lines.size(); }
};

struct TableRead {
    Table table;
    std::string error; // empty when read; else why, naming file, line and column
};

// Reads a CSV or TSV file with a header row: the delimiter found in the
// header (comma, semicolon or tab), RFC 4180 quoting, the encodings a data
// file may have. More rows than MAXOBS are refused without reading the rest.
TableRead readtable(const std::string& path);

// The same for a file's bytes; source names it in messages.
TableRead parsetable(std::string_view bytes, std::string source);

// The observations to class from a table, by column names: the value, or
// value / per * scale where per is given. The key names each row.
struct Variable {
    std::string key, value, per;
    double scale = 1;
};
inline constexpr std::array<double, 5> SCALES{1, 100, 1000, 10000, 100000};

// The data title a variable gets by default: "rate"; "SID74 per 100,000 BIR74".
std::string variabletitle(const Variable& v);

// The cells that leave their row out rather than refuse the table, blanks
// around them ignored: "", "NA", "NaN", "-", "..", "(X)".
bool ismissing(std::string_view cell);

struct TableImport {
    bool done = false;
    std::string message; // "N observations imported; M rows left out", else the refusal
    std::vector<std::string> leftout; // the keys of the rows left out, in row order
};

struct AppState;

// Fills s from the table's rows as a data file's import does; a row with a
// missing value or a zero denominator is left out. Refused, and s left as
// it was: a missing column, an empty or repeated key, other text where a
// number belongs, a value that cannot be classed, a denominator that is zero
// in every row, no row left.
TableImport importtable(AppState& s, const Table& t, const Variable& v, std::string_view title);

} // namespace morvik
