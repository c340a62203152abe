/*
 * Turns the record into the text that the results window shows, the printer receives and Save
 * writes. resultslists and fitlines fill the window, and reportlines and resultsfile lay out the
 * class table and then every observation. Each overload without a ClassTable takes a snapshot with
 * classtable(s), so a caller can pass a table kept from the classing instead. saveresults checks
 * the path, renders resultsfile and hands it to writefileatomic, turning each failure into a
 * SaveStatus and its message.
 */
#include "output/results.h"

#include "classing/fit.h"
#include "state/numforms.h"

namespace morvik {

namespace {

// The message constants are string_views, so the text is copied into the outcome's own string.
SaveOutcome failed(SaveStatus status, std::string_view message) {
    return {status, std::string(message)};
}

} // namespace

ResultsLists resultslists(const AppState& s) {
    ResultsLists lists;
    // The name is padded to NAMELEN, so the class starts in the same column on every row; obsclass
    // is a 16-bit value and promotes to the int overload, giving " 3" rather than a number with
    // decimals.
    for (int n = 1; n <= s.nobs; ++n)
        lists.observations.push_back(readname(s, n) + strform(s.obsclass[n]));
    for (int n = 1; n <= s.nclasses; ++n) {
        lists.classes.push_back(strform(n));
        lists.lows.push_back(strform(s.classlow[n]));
        lists.highs.push_back(strform(s.classhigh[n]));
        lists.counts.push_back(strform(s.classcount[n]));
    }
    return lists;
}

std::vector<std::string> fitlines(const AppState& s) {
    const FitStats f = fitstats(s);
    // With no observation in a class there is no fit to measure, and a
    // perfect 1.0000 would say the opposite.
    std::vector<std::string> lines{f.classed == 0
                                       ? std::string()
                                       : "Goodness of variance fit " + fixedform(f.gvf, 4) +
                                             "   Tabular accuracy " + fixedform(f.tai, 4)};
    // With no unclassed observation nothing is added, and the result holds only the fit line.
    if (f.unclassed == 1) lines.emplace_back("1 observation is in no class");
    if (f.unclassed > 1) lines.push_back(intform(f.unclassed) + " observations are in no class");
    return lines;
}

std::vector<std::string> reportlines(const AppState& s, const ClassTable& t) {
    std::vector<std::string> lines{s.title};
    for (int n = 1; n <= t.nclasses; ++n)
        lines.push_back("Class" + printform(n) + printform(t.classlow[n]) +
                        printform(t.classhigh[n]));
    for (int n = 1; n <= s.nobs; ++n)
        lines.push_back(readname(s, n) + printform(s.obsvalue[n]) + printform(s.obsclass[n]));
    return lines;
}

std::vector<std::string> reportlines(const AppState& s) {
    return reportlines(s, classtable(s));
}

std::string csvtext(std::string_view text) {
    // A field without a comma, quote, CR or LF is written bare.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        // Each inner quote is doubled, so a"b becomes "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string resultsfile(const AppState& s, const ClassTable& t) {
    const std::string comma = ",";
    std::string file = printline(csvtext(s.title)) + printline() +
                       printline(csvtext(t.methodname)) + printline() +
                       printline(std::string("Class,Low,High,Number"));
    for (int n = 1; n <= t.nclasses; ++n)
        file += printline(n, comma, t.classlow[n], comma, t.classhigh[n], comma, t.classcount[n]);
    // The two blank lines bring the fixed lines to seven: title, blank, method, blank, header and
    // these two.
    file += printline() + printline();
    for (int n = 1; n <= s.nobs; ++n)
        file += printline(csvtext(readname(s, n)), comma, s.obsvalue[n], comma, s.obsclass[n]);
    return file;
}

std::string resultsfile(const AppState& s) {
    return resultsfile(s, classtable(s));
}

SaveOutcome saveresults(const AppState& s, const ClassTable& t, const std::string& path,
                        const RawWriter& writer) {
    // An empty path is refused before any file is touched.
    if (path.empty()) return failed(SaveStatus::EmptyPath, SAVE_EMPTY_PATH);
    if (!writefileatomic(path, resultsfile(s, t), writer))
        return failed(SaveStatus::CannotSave, SAVE_FAILED);
    // A default SaveOutcome means Saved with an empty message.
    return {};
}

SaveOutcome saveresults(const AppState& s, const std::string& path, const RawWriter& writer) {
    return saveresults(s, classtable(s), path, writer);
}

} // namespace morvik
