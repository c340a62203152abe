/*
 * Joins observations to boundary features by a key cut from each side's text, optionally case
 * folded. Both sides' keys are indexed by KeyIndex; a feature gets an observation's row only when
 * their key is unique on both sides, and the same rule counts matches. The result then feeds the
 * report lines, the class of each feature and the check for numeric keys that lost their leading
 * zeros.
 */
#include "map/join.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace morvik {

namespace {

bool istrimmed(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && istrimmed(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && istrimmed(text.back()))
        text.remove_suffix(1);
    return text;
}

// Where each key occurs, in order of first occurrence; blank keys are left out.
struct KeyIndex {
    std::unordered_map<std::string, std::vector<std::size_t>> where;
    std::vector<std::string> order;

    // Blank keys are never indexed, so they occur zero times on both sides and match nothing.
    void add(const std::string& key, std::size_t i) {
        if (key.empty()) return;
        auto& list = where[key];
        if (list.empty()) order.push_back(key);
        list.push_back(i);
    }
    std::size_t count(const std::string& key) const {
        const auto it = where.find(key);
        return it == where.end() ? 0 : it->second.size();
    }
    // Called only for a key already indexed; at throws otherwise.
    std::size_t first(const std::string& key) const { return where.at(key).front(); }
};

std::vector<std::string> keysof(std::span<const std::string> texts, bool ignorecase,
                                std::string (*key)(std::string_view)) {
    std::vector<std::string> keys;
    keys.reserve(texts.size());
    for (const std::string& t : texts)
        keys.push_back(ignorecase ? foldcase(key(t)) : key(t));
    return keys;
}

KeyIndex indexof(const std::vector<std::string>& keys) {
    KeyIndex index;
    for (std::size_t i = 0; i < keys.size(); ++i)
        index.add(keys[i], i);
    return index;
}

// The duplicated keys as the first text that gave them reads.
std::vector<std::string> duplicates(const KeyIndex& index, std::span<const std::string> texts,
                                    std::string (*key)(std::string_view)) {
    std::vector<std::string> out;
    for (const std::string& k : index.order)
        if (index.count(k) > 1) out.push_back(key(texts[index.first(k)]));
    return out;
}

void joinfeatures(JoinResult& r, const std::vector<std::string>& featkeys, const KeyIndex& names,
                  const KeyIndex& feats) {
    r.featurerow.assign(featkeys.size(), 0);
    for (std::size_t j = 0; j < featkeys.size(); ++j) {
        const std::string& k = featkeys[j];
        const std::size_t n = names.count(k);
        // A blank, lone or duplicated key leaves the feature at row 0, counted as No data;
        // otherwise the row is stored counted from 1, hence the + 1.
        if (n == 0) r.lonefeatures.push_back(j);
        if (n == 1 && feats.count(k) == 1)
            r.featurerow[j] = static_cast<int>(names.first(k)) + 1;
        else
            ++r.nodata;
    }
}

void joinobservationside(JoinResult& r, const std::vector<std::string>& obskeys,
                         const KeyIndex& names, const KeyIndex& feats) {
    for (std::size_t i = 0; i < obskeys.size(); ++i) {
        const std::string& k = obskeys[i];
        const std::size_t f = feats.count(k);
        if (f == 0)
            r.lonerows.push_back(static_cast<int>(i) + 1);
        else if (f == 1 && names.count(k) == 1)
            ++r.matched;
    }
}

bool alldigits(std::string_view key) {
    return !key.empty() &&
           std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void addlist(std::vector<std::string>& lines, const std::string& heading,
             const std::vector<std::string>& items) {
    if (items.empty()) return;
    lines.push_back(heading + " (" + std::to_string(items.size()) + "):");
    for (const std::string& item : items)
        lines.push_back("  " + (item.empty() ? std::string("(blank)") : item));
}

} // namespace

std::string observationkey(std::string_view storedname) {
    return std::string(barename(fitname(storedname)));
}

std::string featurekey(std::string_view text) {
    return std::string(barename(fitname(trimmed(text))));
}

JoinResult joinnames(std::span<const std::string> names, std::span<const std::string> texts,
                     bool ignorecase) {
    const std::vector<std::string> obskeys = keysof(names, ignorecase, observationkey);
    const std::vector<std::string> featkeys = keysof(texts, ignorecase, featurekey);
    const KeyIndex nameindex = indexof(obskeys);
    const KeyIndex featindex = indexof(featkeys);
    JoinResult r;
    joinfeatures(r, featkeys, nameindex, featindex);
    joinobservationside(r, obskeys, nameindex, featindex);
    r.duplicatenames = duplicates(nameindex, names, observationkey);
    r.duplicatekeys = duplicates(featindex, texts, featurekey);
    return r;
}

JoinResult joinobservations(const AppState& s, std::span<const std::string> texts,
                            bool ignorecase) {
    const auto names = std::span(s.obsname).subspan(1, static_cast<std::size_t>(s.nobs));
    return joinnames(names, texts, ignorecase);
}

std::size_t defaultfield(const AppState& s, std::span<const TextColumn> columns, bool ignorecase) {
    std::size_t best = 0;
    // most starts at -1 so a column is chosen even when none matches; the strict > keeps the first
    // of equal counts.
    int most = -1;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const int m = joinobservations(s, columns[c].texts, ignorecase).matched;
        if (m > most) {
            most = m;
            best = c;
        }
    }
    return best;
}

std::vector<std::string> joinreport(const JoinResult& j, const AppState& s,
                                    std::span<const std::string> texts,
                                    std::span<const std::string> leftout) {
    std::vector<std::string> lines{std::to_string(j.matched) + " of " + std::to_string(s.nobs) +
                                   " observations matched a feature."};
    std::vector<std::string> lonenames, lonekeys;
    for (int row : j.lonerows)
        lonenames.push_back(observationkey(readname(s, row)));
    for (std::size_t f : j.lonefeatures)
        lonekeys.push_back(featurekey(texts[f]));
    addlist(lines, "Observations with no feature", lonenames);
    addlist(lines, "Features with no observation", lonekeys);
    addlist(lines, "Names that occur more than once among the observations", j.duplicatenames);
    addlist(lines, "Keys that occur more than once among the features", j.duplicatekeys);
    // Left-out features follow the other lists, as given and without a count.
    if (!leftout.empty()) {
        lines.emplace_back("Features left out, not drawn:");
        lines.insert(lines.end(), leftout.begin(), leftout.end());
    }
    return lines;
}

ZeroPadding zeropadding(std::span<const std::string> names, std::span<const std::string> texts,
                        bool ignorecase) {
    std::map<std::size_t, std::size_t> widths; // width: how many keys
    for (const std::string& t : texts)
        if (const std::string key = featurekey(t); alldigits(key)) ++widths[key.size()];
    ZeroPadding p;
    std::size_t most = 0;
    for (const auto& [width, count] : widths)
        if (count >= most) {
            most = count;
            p.width = width;
        }
    // No digit-only key leaves width 0 and nothing to pad.
    if (p.width == 0) return p;
    const int before = joinnames(names, texts, ignorecase).matched;
    const int after = joinnames(padnames(names, p.width), texts, ignorecase).matched;
    // Padding may make two observation keys equal, which joins neither, so after can be below
    // before; gained stays 0 then.
    p.gained = std::max(0, after - before);
    return p;
}

std::vector<std::string> padnames(std::span<const std::string> names, std::size_t width) {
    std::vector<std::string> out;
    out.reserve(names.size());
    for (const std::string& n : names) {
        const std::string key = observationkey(n);
        // Only the key decides: with width 5, "1001" becomes fitname("01001"); a name whose key
        // holds a non-digit or is not narrower is kept as stored.
        out.push_back(alldigits(key) && key.size() < width
                          ? fitname(std::string(width - key.size(), '0') + key)
                          : n);
    }
    return out;
}

std::string paddingoffer(int gained) {
    return std::to_string(gained) +
           " observations match only with leading zeros restored: pad them?";
}

std::vector<int> featureclasses(const JoinResult& j, std::span<const std::int16_t> obsclass) {
    std::vector<int> classes;
    classes.reserve(j.featurerow.size());
    for (int row : j.featurerow)
        classes.push_back(row == 0 ? 0 : obsclass[static_cast<std::size_t>(row)]);
    return classes;
}

} // namespace morvik
