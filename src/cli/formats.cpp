#include "cli/formats.h"

#include "output/listing.h"
#include "output/results.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace morvik::cli {

namespace {

std::string lines(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts)
        joined += text + "\n";
    return joined;
}

// The name as read, without the blanks that fill it to the name width.
std::string_view bare(const std::string& name) {
    const auto last = name.find_last_not_of(' ');
    return std::string_view(name).substr(0, last == std::string::npos ? 0 : last + 1);
}

std::string jsonclasses(const AppState& s) {
    std::string items;
    for (int n = 1; n <= s.nclasses; ++n) {
        items += "    {\"low\": " + jsonnumber(s.classlow[n]) +
                 ", \"high\": " + jsonnumber(s.classhigh[n]) +
                 ", \"count\": " + std::to_string(s.classcount[n]) + "}";
        items += n < s.nclasses ? ",\n" : "\n";
    }
    return "[\n" + items + "  ]";
}

std::string jsonobservations(const AppState& s) {
    std::string items;
    for (int n = 1; n <= s.nobs; ++n) {
        items += "    {\"name\": " + jsontext(bare(readname(s, n))) +
                 ", \"value\": " + jsonnumber(s.obsvalue[n]) +
                 ", \"class\": " + std::to_string(s.obsclass[n]) + "}";
        items += n < s.nobs ? ",\n" : "\n";
    }
    return "[\n" + items + "  ]";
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
    std::array<char, 32> buf{};
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), x);
    return std::string(buf.data(), end);
}

std::string jsonoutput(const AppState& s) {
    return "{\n  \"title\": " + jsontext(s.title) + ",\n  \"method\": " + jsontext(s.methodname) +
           ",\n  \"classes\": " + jsonclasses(s) + ",\n  \"observations\": " + jsonobservations(s) +
           "\n}\n";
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
    case Format::Results:
        break;
    }
    return resultsfile(s);
}

} // namespace morvik::cli
