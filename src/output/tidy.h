#pragma once
// The tidy results table: one CSV row per observation that a GIS or a
// spreadsheet joins by its key.

#include "state/appstate.h"

#include <string>

namespace morvik {

// The header "key,value,class,low,high", then one row per observation in
// the order the rows were read (row order when no import recorded it), each
// ended by a line feed; fields quoted as RFC 4180 has it. The key is a
// table's key as read, else the stored name without its filling blanks;
// numbers are the shortest text that reads back as the same double. An
// observation in no class has class 0 and empty low and high.
std::string tidytable(const AppState& s, const ClassTable& t);

// Writes the tidy table to path whole or not at all (writefileatomic).
bool savetidy(const std::string& path, const AppState& s, const ClassTable& t);

} // namespace morvik
