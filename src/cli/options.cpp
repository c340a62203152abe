/*
 * Reads morvik-classify's arguments into Options, or into a help, version or usage text with its
 * exit code. parseargs registers every option with CLI11, writing straight into Options or into
 * Raw texts, and lets CLI11 parse. finish then checks the combinations CLI11 cannot check, in a
 * fixed order: source, limits, target, map, then title and standard output. Each take step returns
 * the first problem as a message, and parseargs turns that into a usage error. The limits and
 * scale texts are read as numbers the way the limits window reads them, and the whole text must be
 * one number.
 */
#include "cli/options.h"

#include "map/colours.h"
#include "state/appstate.h"
#include "state/numforms.h"
#include "state/utf8.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#ifndef MORVIK_VERSION
// Used only in the --version text, so a build that does not define the version still compiles.
#define MORVIK_VERSION "unknown"
#endif

namespace morvik::cli {

namespace {

// In the order of the classing window's list: method m is METHODS[m - 1].
const std::vector<std::string> METHODS{"equal", "quantiles", "stdev", "minvar", "user"};
// A format's position here is its Format value: finish casts the index straight to Format, so the
// order must match the enum.
const std::vector<std::string> FORMATS{"results", "json", "report", "listing", "tidy"};

// The texts as given, before they become Options.
struct Raw {
    // The default "minvar" is METHODS position 4, the same method as Options::method's default of
    // 4.
    std::string method = "minvar";
    std::string format = "results";
    std::string limits;
    std::string title;
    std::string target;
    std::string svg, png, pdf;
    std::string palette{DEFAULT_SCHEME};
    std::string scale;
    std::string writelayer;
};

std::string usage() {
    const std::string name(PROGRAM);
    return "Usage: " + name + " [options] DATAFILE\nTry '" + name +
           " --help' for more information.\n";
}

Parsed usageerror(const std::string& message) {
    // finished is true with EXIT_USAGE, so run prints this text on standard error rather than
    // standard output.
    return {{}, true, EXIT_USAGE, std::string(PROGRAM) + ": " + message + "\n" + usage()};
}

void addclassing(CLI::App& app, Options& o, Raw& raw) {
    app.add_option("DATAFILE", o.datafile, "The data file; \"-\" reads standard input");
    app.add_option("-k,--classes", o.classes, "Number of classes, 1 to 15")
        ->check(CLI::Range(1, MAXCLASSES))
        ->capture_default_str();
    app.add_option("-m,--method", raw.method, "Classing method")
        ->check(CLI::IsMember(METHODS))
        ->capture_default_str();
    // Only checked after parsing, in takelimits: CLI11 takes any text here.
    app.add_option("--limits", raw.limits,
                   "For --method user: low:high pairs, comma-separated, e.g. 0:5e6,5000001:2e7");
    app.add_option("-t,--title", raw.title,
                   "The data title (default: the file name without its extension)");
}

// A table with a header instead of a data file, and the variable to class.
void addtable(CLI::App& app, Options& o, Raw& raw) {
    app.add_option("--table", o.table,
                   "Instead of DATAFILE: a CSV or TSV file with a header row; \"-\" reads "
                   "standard input")
        ->type_name("FILE");
    app.add_option("--id", o.variable.key, "With --table: the column of the keys")
        ->type_name("COLUMN");
    app.add_option("--layer", o.layer,
                   "Instead of DATAFILE: the attributes of a boundary layer, keyed by --key; "
                   "--map defaults to it")
        ->type_name("FILE");
    app.add_option("--layer-name", o.layername, "With --layer: the layer (default: the first)")
        ->type_name("NAME");
    app.add_option("--value", o.variable.value, "With --table or --layer: the column to class")
        ->type_name("COLUMN");
    app.add_option("--per", o.variable.per,
                   "With --table or --layer: the column to divide the value by")
        ->type_name("COLUMN");
    app.add_option("--scale", raw.scale,
                   "With --per: multiply the ratio by 1, 100, 1000, 10000 or 100000")
        ->type_name("N");
}

void addoutput(CLI::App& app, Options& o, Raw& raw) {
    app.add_option("-f,--format", raw.format, "Output format")
        ->check(CLI::IsMember(FORMATS))
        ->capture_default_str();
    app.add_option("-o,--output", o.output, "Write there, whole or not at all (default: stdout)");
}

// The export files, in the order MapFormat names them.
struct MapFileOption {
    const char* name;
    MapFormat format;
    // A pointer to a Raw member, so one loop can register every export option and later read back
    // the path each one stored.
    std::string Raw::*path;
    const char* help;
};
// takemap walks this table, so MapOptions::files is in this order (SVG, PNG, PDF) whatever the
// order on the command line.
const MapFileOption MAPFILES[] = {
    {"--svg", MapFormat::Svg, &Raw::svg,
     "With --map: write the map as SVG to FILE (\"-\": stdout)"},
    {"--png", MapFormat::Png, &Raw::png,
     "With --map: write the map as PNG, 300 dpi, to FILE (\"-\": stdout)"},
    {"--pdf", MapFormat::Pdf, &Raw::pdf,
     "With --map: write the map as PDF to FILE (\"-\": stdout)"}};

void addmap(CLI::App& app, Options& o, Raw& raw) {
    app.add_option("--map", o.map.boundary,
                   "Export the map of the classing over the first layer of BOUNDARY, a file GDAL "
                   "reads")
        ->type_name("BOUNDARY");
    for (const MapFileOption& f : MAPFILES)
        app.add_option(f.name, raw.*f.path, f.help)->type_name("FILE");
    app.add_option("--key", o.map.key,
                   "With --map: the boundary field to join on (default: the one with most "
                   "matches); with --layer also the observations' key")
        ->type_name("FIELD");
    app.add_option("--write-layer", raw.writelayer,
                   "With --map or --layer: write the layer with value, class and colour fields "
                   "added as a GeoPackage to FILE")
        ->type_name("FILE");
    app.add_option("--palette", raw.palette, "With --map: a ColorBrewer scheme")
        ->type_name("NAME")
        ->capture_default_str();
}

// Classes by every computed method, so it takes none of one classing's options.
void addcompare(CLI::App& app, Options& o, Raw& raw) {
    CLI::Option* compare = app.add_flag(
        "--compare", o.compare,
        "Instead of one classing: the goodness of variance fit of every computed method for 1 to "
        "15 classes, as CSV");
    app.add_option("--target", raw.target,
                   "With --compare: the Minimum Variance fit, 0 to 1, whose fewest classes are "
                   "marked (default 0.80)");
    // Each option must already be registered, so addcompare has to run after addclassing,
    // addoutput and addmap. Giving one of them with --compare makes CLI11 throw a ParseError,
    // which becomes a usage error.
    for (const char* name : {"--classes", "--method", "--limits", "--format", "--map"})
        compare->excludes(app.get_option(name));
}

// With --layer the map is that layer unless --map names another file.
std::optional<std::string> takemap(Options& o, const Raw& raw, const CLI::App& app) {
    MapOptions& m = o.map;
    const bool layer = !o.layer.empty();
    // With no map and no layer, every map-only option is refused by name rather than silently
    // ignored.
    if (app.count("--map") == 0 && !layer) {
        for (const char* name : {"--svg", "--png", "--pdf", "--key", "--palette", "--write-layer"})
            if (app.count(name) > 0) return std::string(name) + " belongs to --map";
        return std::nullopt;
    }
    // The layer is drawn by row only when it is also the boundary. "--layer a.gpkg --map b.shp"
    // keeps b.shp, with byrow false and the default layer.
    if (layer && (m.boundary.empty() || m.boundary == o.layer)) {
        m.boundary = o.layer;
        m.layername = o.layername;
        m.byrow = true;
    }
    for (const MapFileOption& f : MAPFILES)
        if (app.count(f.name) > 0) m.files.push_back({f.format, raw.*f.path});
    m.writelayer = raw.writelayer;
    // Catches "--write-layer ''": the option was given, but it holds no path.
    if (app.count("--write-layer") > 0 && m.writelayer.empty()) return "--write-layer: no FILE";
    m.wanted = !m.files.empty() || !m.writelayer.empty();
    // With --layer alone and no export, no map is wanted and that is not an error. The palette is
    // still checked below.
    if (!m.wanted && !layer) return "--map needs --svg, --png, --pdf or --write-layer";
    if (findscheme(raw.palette) == nullptr)
        return "--palette: \"" + raw.palette + "\" is not a ColorBrewer scheme";
    m.palette = raw.palette;
    return std::nullopt;
}

// For the user method, the number of classes comes from the limits. For example, "--limits
// 0:5,6:10" gives 2 classes, and "-k 3" beside it is refused.
std::optional<std::string> takelimits(Options& o, const Raw& raw, bool classesgiven) {
    if (o.method != static_cast<int>(Method::UserDefined)) {
        if (!raw.limits.empty()) return "--limits belongs to --method user";
        return std::nullopt;
    }
    if (raw.limits.empty()) return "--method user needs --limits";
    LimitsList list = parselimits(raw.limits);
    if (!list.error.empty()) return "--limits: " + list.error;
    const auto given = static_cast<int>(list.limits.size());
    if (given > MAXCLASSES) return "--limits: at most 15 classes";
    if (classesgiven && given != o.classes)
        return "--limits gives " + std::to_string(given) + " classes but --classes is " +
               std::to_string(o.classes);
    o.classes = given;
    o.limits = std::move(list.limits);
    return std::nullopt;
}

std::optional<double> wholenumber(std::string_view text);

// One source of observations: DATAFILE, --table or --layer with its columns.
std::optional<std::string> takesource(Options& o, const Raw& raw, const CLI::App& app) {
    const bool file = app.count("DATAFILE") > 0;
    const bool table = app.count("--table") > 0;
    const bool layer = app.count("--layer") > 0;
    // The bools add as 0 or 1, so this counts how many sources were given.
    if (file + table + layer > 1) return "give one of DATAFILE, --table and --layer";
    if (!file && !table && !layer) return "DATAFILE or --table is required";
    if (!layer && app.count("--layer-name") > 0) return "--layer-name belongs to --layer";
    if (!table && app.count("--id") > 0) return "--id belongs to --table";
    if (file) {
        for (const char* name : {"--value", "--per", "--scale"})
            if (app.count(name) > 0) return std::string(name) + " belongs to --table";
        return std::nullopt;
    }
    if (layer) {
        if (o.map.key.empty()) return "--layer needs --key";
        if (o.layer.empty()) return "--layer: no FILE";
        // With --layer, --key serves both as the map's join field and as the observations' key
        // column.
        o.variable.key = o.map.key;
    }
    const std::string source = table ? "--table" : "--layer";
    // With --layer the key was just copied from the non-empty --key, so only --table can reach
    // this message.
    if (o.variable.key.empty()) return "--table needs --id";
    if (o.variable.value.empty()) return source + " needs --value";
    if (app.count("--scale") == 0) return std::nullopt;
    if (o.variable.per.empty()) return "--scale belongs to --per";
    // Any number the text wholly holds is accepted here. The exact comparison against SCALES is
    // what limits it to the listed factors.
    const auto scale = wholenumber(raw.scale);
    if (!scale || std::find(SCALES.begin(), SCALES.end(), *scale) == SCALES.end())
        return "--scale: \"" + raw.scale + "\" is not 1, 100, 1000, 10000 or 100000";
    o.variable.scale = *scale;
    return std::nullopt;
}

int positionin(const std::vector<std::string>& names, const std::string& name) {
    // Returns names.size() when name is absent. The IsMember checks on --method and --format mean
    // finish never gets that case.
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
}

std::optional<std::string> taketarget(Options& o, const Raw& raw, bool targetgiven) {
    if (!targetgiven) return std::nullopt;
    if (!o.compare) return "--target belongs to --compare";
    const auto target = wholenumber(raw.target);
    if (!target || *target < 0 || *target > 1)
        return "--target: \"" + raw.target + "\" is not a number from 0 to 1";
    o.target = *target;
    return std::nullopt;
}

// Turns the texts into Options, or names what is wrong with them.
std::optional<std::string> finish(Options& o, const Raw& raw, const CLI::App& app) {
    const bool classesgiven = app.count("--classes") > 0;
    const bool titlegiven = app.count("--title") > 0;
    const bool outputgiven = app.count("--output") > 0;
    // Methods are numbered from 1, as the classing window numbers them, so METHODS index 3
    // ("minvar") becomes method 4.
    o.method = positionin(METHODS, raw.method) + 1;
    o.format = static_cast<Format>(positionin(FORMATS, raw.format));
    // takesource runs first because it settles the --layer key that takemap and the title use.
    // takemap runs before the --compare test because that test reads map.wanted.
    if (auto fault = takesource(o, raw, app)) return fault;
    if (auto fault = takelimits(o, raw, classesgiven)) return fault;
    if (auto fault = taketarget(o, raw, app.count("--target") > 0)) return fault;
    if (auto fault = takemap(o, raw, app)) return fault;
    if (o.compare && o.map.wanted) return "--compare does not go with a map or --write-layer";
    // The state holds UTF-8; other bytes are read as the import reads old files.
    const bool fromtable = !o.table.empty() || !o.layer.empty();
    // The title is taken from --title first, then the table column's title, then the data file's
    // name.
    const std::string title = titlegiven  ? raw.title
                              : fromtable ? variabletitle(o.variable)
                                          : defaulttitle(o.datafile);
    o.title = isvalidutf8(title) ? title : cp1252toutf8(title);
    // "-o -" counts as no -o, so the output goes to standard output.
    o.outputgiven = outputgiven && o.output != "-";
    // Counts what would go to standard output. For example, "--map b.shp --svg -" with no -o gives
    // 1 file plus 1 for the output, which is 2 and is refused.
    const auto tostdout = std::count_if(o.map.files.begin(), o.map.files.end(),
                                        [](const MapFile& f) { return f.path == "-"; }) +
                          (o.map.writelayer == "-" ? 1 : 0);
    if (tostdout + (o.outputgiven ? 0 : 1) > 1)
        return "standard output (\"-\") takes one output only; give -o a file";
    return std::nullopt;
}

// The whole text as one number, blanks dropped as the limits window drops
// them.
NumberScan scanwhole(std::string_view text) {
    // Blanks are dropped anywhere in the text, not only at its ends, so "5 000" reads as "5000".
    std::string bare;
    std::copy_if(text.begin(), text.end(), std::back_inserter(bare),
                 [](char c) { return c != ' ' && c != '\t' && c != '\n'; });
    NumberScan scan = scannumber(bare);
    // A default NumberScan has length 0, which is how callers tell "not one number", both for an
    // empty text and for one with anything left over after the number.
    if (bare.empty() || scan.length != bare.size()) return {};
    return scan;
}

// A number as the limits window reads it, when the whole text is one.
std::optional<double> wholenumber(std::string_view text) {
    const NumberScan scan = scanwhole(text);
    if (scan.length == 0) return std::nullopt;
    return scan.value;
}

std::string parsepair(std::string_view pair, TypedLimits& limits) {
    // The pair is split at the first colon, so "10:20" gives "10" and "20". Any further colon
    // stays in the high part, where scanwhole refuses it.
    const auto colon = pair.find(':');
    if (colon == std::string_view::npos)
        return "\"" + std::string(pair) + "\" is not a low:high pair";
    const NumberScan low = scanwhole(pair.substr(0, colon));
    const NumberScan high = scanwhole(pair.substr(colon + 1));
    if (low.length == 0 || high.length == 0)
        return "\"" + std::string(pair) + "\" is not a pair of numbers";
    // Read as the largest double, such a limit would class as another one.
    if (low.overflow || high.overflow)
        return "\"" + std::string(pair) + "\" has a number too large to hold (beyond 1.797E+308)";
    limits = {low.value, high.value};
    return {};
}

} // namespace

// Splits at each comma and reads every part with parsepair. The first faulty part discards every
// limit read so far and returns only its message. An empty list or a trailing comma leaves an
// empty part, which has no colon and is refused.
LimitsList parselimits(std::string_view list) {
    LimitsList result;
    for (;;) {
        const auto comma = list.find(',');
        TypedLimits limits;
        result.error = parsepair(list.substr(0, comma), limits);
        if (!result.error.empty()) return {{}, result.error};
        result.limits.push_back(limits);
        if (comma == std::string_view::npos) return result;
        list.remove_prefix(comma + 1);
    }
}

std::string defaulttitle(std::string_view datafile) {
    if (datafile == "-") return "stdin";
    // The stem drops the directories and the last extension, so "data/pop.csv" gives "pop".
    return std::filesystem::path(datafile).stem().string();
}

Parsed parseargs(const std::vector<std::string>& args) {
    CLI::App app{"Classes one numeric attribute of named observations into 1 to 15 classes.",
                 std::string(PROGRAM)};
    Parsed parsed;
    Raw raw;
    addclassing(app, parsed.options, raw);
    addtable(app, parsed.options, raw);
    addoutput(app, parsed.options, raw);
    addmap(app, parsed.options, raw);
    addcompare(app, parsed.options, raw);
    app.set_version_flag("--version", std::string(PROGRAM) + " " + MORVIK_VERSION);
    // CLI11's vector overload of parse takes the arguments from the back of the vector, so they
    // are reversed to be read in the order given.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return {{}, true, EXIT_DONE, app.help()};
    } catch (const CLI::CallForVersion& e) {
        return {{}, true, EXIT_DONE, std::string(e.what()) + "\n"};
    } catch (const CLI::ParseError& e) {
        return usageerror(e.what());
    }
    // Reached only when CLI11 accepted the arguments. Every combination fault found after that is
    // reported as a usage error as well.
    if (auto fault = finish(parsed.options, raw, app)) return usageerror(*fault);
    return parsed;
}

} // namespace morvik::cli
