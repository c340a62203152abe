#pragma once
// A table as read, before a variable is chosen from it: a file with a header
// row (CSV, TSV) or the attributes of a boundary layer. Cells stay text,
// verbatim, so that a key such as "01001" keeps its zero; numbers are read
// from them only for the columns a variable names.

#include <cstddef>
#include <string>
#include <vector>

namespace morvik {

// What a column may serve as. A file's columns are Unknown: any may be a key,
// and a value column is judged by its cells. A layer's fields carry their type.
enum class ColumnKind { Unknown, Text, Integer, Real };

struct TableColumn {
    std::string name;
    ColumnKind kind = ColumnKind::Unknown;
    std::vector<std::string> cells; // one per row; a layer's null is ""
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

} // namespace morvik
