/*
 * Writes one CSV row per observation in the order the rows were first read. obsorder is inverted
 * into rowat, which maps each input place to the row that now holds it, and the rows are then
 * emitted place by place with their key, value and class limits taken from t.
 */
#include "output/tidy.h"

#include "output/results.h"
#include "state/numforms.h"
#include "state/textfile.h"

#include <vector>

namespace morvik {

std::string tidytable(const AppState& s, const ClassTable& t) {
    // Row i of the record came from input place obsorder[i]; a state filled
    // without an import keeps its own row order.
    const bool ordered = s.obsorder.size() == static_cast<std::size_t>(s.nobs) + 1;
    std::vector<int> rowat(static_cast<std::size_t>(s.nobs) + 1);
    for (int i = 1; i <= s.nobs; ++i)
        rowat[static_cast<std::size_t>(ordered ? s.obsorder[i] : i)] = i;
    const bool keyed = s.obskey.size() == static_cast<std::size_t>(s.nobs) + 1;
    std::string csv = "key,value,class,low,high\n";
    // This is only an estimate of 48 bytes per row; longer rows simply grow the string.
    csv.reserve(static_cast<std::size_t>(s.nobs) * 48 + csv.size());
    for (int place = 1; place <= s.nobs; ++place) {
        const int i = rowat[static_cast<std::size_t>(place)];
        csv += csvtext(keyed ? std::string_view(s.obskey[i]) : barename(readname(s, i)));
        csv += ',';
        csv += shortestform(s.obsvalue[i]);
        const int cls = s.obsclass[i];
        // Class 0, or a class beyond the table t (for example after a smaller table was made),
        // gets class 0 and empty limits.
        if (cls >= 1 && cls <= t.nclasses) {
            csv += ',' + std::to_string(cls) + ',' + shortestform(t.classlow[cls]) + ',' +
                   shortestform(t.classhigh[cls]) + '\n';
        } else {
            csv += ",0,,\n";
        }
    }
    return csv;
}

bool savetidy(const std::string& path, const AppState& s, const ClassTable& t) {
    return writefileatomic(path, tidytable(s, t));
}

} // namespace morvik
