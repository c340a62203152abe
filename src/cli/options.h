#pragma once
// What morvik-classify was asked to do, read from its arguments.

#include "classing/compare.h"
#include "import/table.h"

#include <string>
#include <string_view>
#include <vector>

namespace morvik::cli {

inline constexpr std::string_view PROGRAM = "morvik-classify";
// Draws the maps: the classing program linked with Qt and GDAL, which would
// slow every other run's start, so it is a program of its own beside it.
inline constexpr std::string_view MAPPER = "morvik-classify-map";
inline constexpr std::string_view MAP_ELSEWHERE =
    "--map: the map is drawn by morvik-classify-map, not by this program";
inline constexpr std::string_view LAYER_ELSEWHERE =
    "--layer: a layer is read by morvik-classify-map, not by this program";

// The exit codes, one per kind of outcome.
enum ExitCode : int {
    EXIT_DONE = 0,
    EXIT_UNREADABLE = 1, // the data file cannot be read or is refused
    EXIT_USAGE = 2,
    EXIT_REFUSED = 3, // the method refused the data or the limits
    EXIT_UNWRITABLE = 4,
};

enum class Format { Results, Json, Report, Listing, Tidy };

// The files a map is exported to.
enum class MapFormat { Svg, Png, Pdf };
struct MapFile {
    MapFormat format = MapFormat::Svg;
    std::string path;
};

// --map: the classing's map over a boundary file's first layer, or over the
// layer the observations came from (--layer).
struct MapOptions {
    bool wanted = false;
    std::string boundary;
    std::vector<MapFile> files; // with writelayer, at least one when wanted
    std::string key;            // empty: the text field with the most matches
    std::string palette;        // a ColorBrewer scheme's name
    std::string layername;      // empty: the first layer
    // The features are the rows the observations were read from (--layer):
    // each is joined by its own row's key, whatever the key field's type.
    bool byrow = false;
    std::string writelayer; // --write-layer: a GeoPackage with the classes added
};

struct Options {
    std::string datafile;            // "-" reads standard input
    int classes = 5;                 // 1..MAXCLASSES
    int method = 4;                  // as the classing window numbers them: 1..5
    std::vector<TypedLimits> limits; // method 5 only, one per class
    std::string title;               // UTF-8; by default from the data file's name
    Format format = Format::Results;
    std::string output;       // with outputgiven: the file to write
    bool outputgiven = false; // -o other than "-"
    // --compare: the comparison table instead of one classing; the fewest
    // Minimum Variance classes whose fit reaches target are marked.
    bool compare = false;
    double target = DEFAULT_GVF_TARGET;
    MapOptions map;
    std::string table;     // --table instead of datafile; "-" reads standard input
    std::string layer;     // --layer instead of datafile: a boundary layer's attributes
    std::string layername; // with layer: empty for the first
    Variable variable;     // with table or layer: --id or --key, --value, --per, --scale
};

// Either options to run with, or a text to print and the code to exit with:
// the help or version on standard output (EXIT_DONE), a usage error on
// standard error (EXIT_USAGE).
struct Parsed {
    Options options;
    bool finished = false;
    int exitcode = EXIT_DONE;
    std::string text;
};

// args without the program's own name.
Parsed parseargs(const std::vector<std::string>& args);

// "low:high" pairs separated by commas, each number read as the limits window
// reads what is typed (valparse), but a part that is not wholly a number is
// refused. error names the faulty part.
struct LimitsList {
    std::vector<TypedLimits> limits;
    std::string error;
};
LimitsList parselimits(std::string_view list);

// The data title when none is given: the file name without its extension;
// "stdin" for standard input.
std::string defaulttitle(std::string_view datafile);

} // namespace morvik::cli
