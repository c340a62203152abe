/*
 * Builds the record and keeps its names and class table. The constructor sizes the observation
 * table once, names are fitted to NAMELEN code points when stored and read back as blanks when
 * empty, and the class table is re-created or copied as a whole.
 */
#include "state/appstate.h"

#include "state/utf8.h"

namespace morvik {

AppState::AppState() : obsname(MAXOBS + 1), obsvalue(MAXOBS + 1, 0.0), obsclass(MAXOBS + 1, 0) {}

std::string fitname(std::string_view text) {
    std::string name(utf8cut(text, NAMELEN));
    // The padding counts code points, not bytes: "Zürich" is 6 code points in 7 bytes and gets 19
    // blanks, 26 bytes in all.
    name.append(static_cast<std::size_t>(NAMELEN - utf8length(name)), ' ');
    return name;
}

void storename(AppState& s, int row, std::string_view text) {
    s.obsname[row] = fitname(text);
}

const std::string& readname(const AppState& s, int row) {
    // A static string, so the returned reference stays valid after the call.
    static const std::string blank(NAMELEN, ' ');
    const std::string& name = s.obsname[row];
    return name.empty() ? blank : name;
}

std::string_view barename(std::string_view name) {
    const std::size_t last = name.find_last_not_of(' ');
    // An all-blank name gives an empty view; "Oslo" followed by 21 blanks gives "Oslo".
    return name.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

void newclasstable(AppState& s, int k) {
    s.nclasses = static_cast<std::int16_t>(k);
    const auto rows = static_cast<std::size_t>(k) + 1;
    s.classlow.assign(rows, 0.0);
    s.classhigh.assign(rows, 0.0);
    s.classcount.assign(rows, 0);
}

ClassTable classtable(const AppState& s) {
    return {s.nclasses, s.methodname, s.classlow, s.classhigh, s.classcount};
}

} // namespace morvik
