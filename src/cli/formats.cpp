/*
 * Turns a classed AppState into the text of each output form, and a comparison of classings into
 * CSV. JSON is built by JsonWriter, whose calls append to one string and return the writer so they
 * chain; jsonfit, jsonclasses and jsonobservations each write one member of the top object, in the
 * order jsonoutput calls them. The report and the listing are line vectors joined with a line feed
 * after each. render picks the form, and Results is also what any unlisted Format value gets.
 */
#include "cli/formats.h"

#include "classing/fit.h"
#include "output/listing.h"
#include "output/results.h"
#include "output/tidy.h"
#include "state/numforms.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace morvik::cli {

namespace {

// Every line gets its own line feed, the last included, so an empty vector gives an empty string.
std::string lines(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts) {
        joined += text;
        joined += '\n';
    }
    return joined;
}

// JSON is built by appending to one string: a thousand observations would
// otherwise copy their lines over and over.
struct JsonWriter {
    std::string json;

    JsonWriter& raw(std::string_view text) {
        json += text;
        return *this;
    }
    JsonWriter& text(std::string_view t) { return raw(jsontext(t)); }
    JsonWriter& number(double x) { return raw(jsonnumber(x)); }
    JsonWriter& count(int n) { return raw(std::to_string(n)); }
    // Items one to a line, separated by commas.
    template <typename Item> JsonWriter& array(int size, Item item) {
        // Items are numbered 1..size to match AppState's 1-based arrays. The comma is left off
        // after the last item; a size of 0 gives "[\n  ]".
        raw("[\n");
        for (int n = 1; n <= size; ++n) {
            raw("    {");
            item(n);
            raw(n < size ? "},\n" : "}\n");
        }
        return raw("  ]");
    }
};

void jsonfit(JsonWriter& w, const AppState& s) {
    const FitStats f = fitstats(s);
    // With no observation in a class there is no fit, and a perfect 1 would
    // say the opposite.
    const double none = std::nan("");
    // NaN is chosen because jsonnumber writes any non-finite value as null.
    w.raw("{\"gvf\": ").number(f.classed == 0 ? none : f.gvf);
    w.raw(", \"tai\": ").number(f.classed == 0 ? none : f.tai);
    w.raw(", \"noclass\": ").count(f.unclassed).raw("}");
}

void jsonclasses(JsonWriter& w, const AppState& s) {
    w.array(s.nclasses, [&](int n) {
        w.raw("\"low\": ").number(s.classlow[n]).raw(", \"high\": ").number(s.classhigh[n]);
        w.raw(", \"count\": ").count(s.classcount[n]);
    });
}

void jsonobservations(JsonWriter& w, const AppState& s) {
    w.array(s.nobs, [&](int n) {
        w.raw("\"name\": ")
            .text(barename(readname(s, n)))
            .raw(", \"value\": ")
            .number(s.obsvalue[n]);
        w.raw(", \"class\": ").count(s.obsclass[n]);
    });
}

} // namespace

std::string jsontext(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\b':
            quoted += "\\b";
            break;
        case '\f':
            quoted += "\\f";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                std::array<char, 7> hex{};
                std::snprintf(hex.data(), hex.size(), "\\u%04x",
                              static_cast<unsigned>(static_cast<unsigned char>(c)));
                quoted += hex.data();
            } else {
                quoted += c;
            }
        }
    }
    return quoted + '"';
}

std::string jsonnumber(double x) {
    if (!std::isfinite(x)) return "null";
    return shortestform(x);
}

std::string jsonoutput(const AppState& s) {
    JsonWriter w;
    // The reservation is an estimate: 100 bytes plus 80 per class and per observation. A short
    // guess only means the string grows again.
    w.json.reserve(static_cast<std::size_t>(100 + 80 * (s.nclasses + s.nobs)));
    w.raw("{\n  \"title\": ").text(s.title).raw(",\n  \"method\": ").text(s.methodname);
    w.raw(",\n  \"fit\": ");
    jsonfit(w, s);
    w.raw(",\n  \"classes\": ");
    jsonclasses(w, s);
    w.raw(",\n  \"observations\": ");
    jsonobservations(w, s);
    // Closes the top object and hands back the whole accumulated string.
    return w.raw("\n}\n").json;
}

std::string reportoutput(const AppState& s) {
    return lines(reportlines(s));
}

std::string listingoutput(const AppState& s) {
    const StatCaptions stats = statcaptions(s);
    return s.title + "\n" + lines(listinglines(s)) + "\n" +
           lines({"Minimum " + stats.minimum, "Maximum " + stats.maximum, "Mean    " + stats.mean,
                  "Stan Dev" + stats.stdev});
}

std::string render(const AppState& s, Format format) {
    switch (format) {
    case Format::Json:
        return jsonoutput(s);
    case Format::Report:
        return reportoutput(s);
    case Format::Listing:
        return listingoutput(s);
    case Format::Tidy:
        return tidytable(s, classtable(s));
    case Format::Results:
        // The break falls through to resultsfile after the switch.
        break;
    }
    return resultsfile(s);
}

std::string compareoutput(const Comparison& c, double target) {
    std::string csv = "classes,equal,quantiles,stdev,minvar,mark\n";
    const int marked = fewestclasses(c, target);
    // Rows run from 1 to c.rows and are indexed by k, so c.cells needs at least rows + 1 entries.
    // A row gets "*" only where k equals the row fewestclasses returned.
    for (int k = 1; k <= c.rows; ++k) {
        csv += intform(k);
        for (const ComparisonCell& cell : c.cells[static_cast<std::size_t>(k)])
            csv += "," + celltext(cell, Figure::Gvf);
        csv += k == marked ? ",*\n" : ",\n";
    }
    return csv;
}

} // namespace morvik::cli
