// --map: the classing's map, drawn by morvik-classify-map, in-process and
// through morvik-classify as a process that hands the run over to it.

#include "casename.h"
#include "cli/mapmaker.h"
#include "cli/options.h"
#include "command.h"
#include "invoke.h"
#include "map/colours.h"
#include "map/join.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace morvik::cli {
namespace {

// STATES is the population sample every map case classes; BOUNDARY is the GeoJSON it is drawn on.
// JOINED is the exact pair of lines written to standard error once the join succeeds, with all 51
// observations matched.
const std::string STATES = sample("us-states-population-2020.txt");
const std::string BOUNDARY = sample("us-states.geojson");
const std::string JOINED = "Joined by the field \"name\".\n"
                           "51 of 51 observations matched a feature.\n";

// A googletest global environment, so one OffscreenGui exists from before the first test until
// after the last, and every in-process map drawing shares it.
struct Gui : testing::Environment {
    void SetUp() override { gui = std::make_unique<OffscreenGui>(); }
    void TearDown() override { gui.reset(); }
    std::unique_ptr<OffscreenGui> gui;
};
// Registering from a namespace-scope initialiser runs before main. Googletest takes ownership of
// the environment and calls SetUp before any test runs.
const auto* const GUI = testing::AddGlobalTestEnvironment(new Gui);

// Like invoke, but it passes a SceneMaker so the run can draw the map in-process. It supplies no
// standard input and the default writer, so every input must come from a named file.
Ran invokemap(const std::vector<std::string>& args) {
    SceneMaker maker;
    return invoke(args, {}, {}, &maker);
}

// A test's folder; "@name" in an argument is the file name in it.
class MapFolder : public TempFolder {
  protected:
    // Rewrites only arguments that begin with '@': "@map.svg" becomes dir/map.svg, and
    // "@gone/map.svg" becomes dir/gone/map.svg, a folder that does not exist. The vector is taken
    // by value, so the caller's list is left as written.
    std::vector<std::string> placed(std::vector<std::string> args) const {
        for (std::string& a : args)
            if (a.rfind('@', 0) == 0) a = (dir / a.substr(1)).string();
        return args;
    }
};

// The classes the windows give the states' 2020 populations, by join key.
std::map<std::string, int> windowclasses(int k) {
    // Rows run from 1 to nobs, and obsclass is indexed by that same row. Each row's key goes
    // through observationkey, so the keys compare with the SVG's data-key values.
    const auto s = classinwindows(STATES, "us-states-population-2020", k, 4);
    std::map<std::string, int> classes;
    for (int row = 1; row <= s->nobs; ++row)
        classes[observationkey(readname(*s, row))] = s->obsclass[static_cast<std::size_t>(row)];
    return classes;
}

// Eight bytes hold '#', six hex digits and the terminator. For example, Rgb{255, 0, 16} gives
// "#ff0010", in lower case to match the fill attributes.
std::string hexof(Rgb c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// The value of attribute name in the element that starts at from.
std::string attribute(const std::string& svg, std::size_t from, const std::string& name) {
    // The element ends at the first '>' after from, so an attribute found beyond it belongs to a
    // later element and yields "". The search includes the leading space and the '="', so "class"
    // never matches inside "data-class". The value starts 3 characters past the name (space, '=',
    // '"'), so for ' fill="#ff0010"' it reads up to the next quote.
    const std::size_t end = svg.find('>', from);
    const std::size_t at = svg.find(" " + name + "=\"", from);
    if (at == std::string::npos || at > end) return {};
    const std::size_t value = at + name.size() + 3;
    return svg.substr(value, svg.find('"', value) - value);
}

// One path per state, keyed by its name, of its class and the scheme's
// colour for it.
void checksvg(const std::string& svg, const std::string& palette, int k) {
    // The colours of the palette's k-class scheme; class c is drawn in colours[c - 1].
    const Palette colours = schemecolours(*findscheme(palette), k, false);
    std::map<std::string, int> drawn;
    std::size_t paths = 0;
    // Each "<path " starts one feature; the next search begins one character on, so the same tag
    // is never counted twice.
    for (auto at = svg.find("<path "); at != std::string::npos; at = svg.find("<path ", at + 1)) {
        ++paths;
        const std::string key = attribute(svg, at, "data-key");
        // Prefixing "0" turns a missing data-class into 0 instead of making stoi throw. The ASSERT
        // below then fails and leaves this helper.
        const int c = std::stoi("0" + attribute(svg, at, "data-class"));
        drawn[key] = c;
        ASSERT_GE(c, 1) << key;
        EXPECT_EQ(attribute(svg, at, "fill"),
                  hexof(colours.colours[static_cast<std::size_t>(c - 1)]))
            << key;
    }
    // One path for each of the 51 states. Comparing the maps below also requires the keys to be
    // distinct, since a repeated key would collapse into a single entry.
    EXPECT_EQ(paths, 51u);
    // The class drawn for every state must equal the class the windows' own classing gives it at
    // the same k.
    EXPECT_EQ(drawn, windowclasses(k));
}

// 24 bytes cover the 8-byte signature, the 4-byte chunk length, the "IHDR" type, and the width and
// height.
void checkpng(const std::string& png) {
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // The IHDR width: 10 inches at 300 dpi.
    const auto byte = [&png](std::size_t i) { return static_cast<unsigned char>(png[i]); };
    // The width is big-endian at offsets 16 to 19, and 3000 = 10 × 300.
    EXPECT_EQ((byte(16) << 24) | (byte(17) << 16) | (byte(18) << 8) | byte(19), 3000);
}

// Only the header at offset 0 and an end-of-file marker somewhere are checked; the page content is
// not.
void checkpdf(const std::string& pdf) {
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
}

struct Export {
    const char* name;
    std::vector<std::string> mapargs;   // the files are named in the test's folder
    std::vector<std::string> otherargs; // the classing and its output
    std::string palette;
    int classes;
    // Prints only the case name, so googletest's failure messages name the table row.
    friend void PrintTo(const Export& c, std::ostream* os) { *os << c.name; }
};

class MapExports : public MapFolder, public testing::WithParamInterface<Export> {};

// A plain run with the same classing options, and no map, gives the stdout the map run must
// reproduce. The map run may add only the join report to stderr, and must leave exactly one file
// in the folder for each '@' export, so no temporary file remains.
TEST_P(MapExports, WritesTheFilesAndTheUsualOutput) {
    const Export& c = GetParam();
    std::vector<std::string> args{STATES};
    args.insert(args.end(), c.otherargs.begin(), c.otherargs.end());
    const Ran plain = invoke(args);
    args.insert(args.end(), c.mapargs.begin(), c.mapargs.end());
    const Ran r = invokemap(placed(args));
    EXPECT_EQ(r.code, EXIT_DONE) << r.err;
    EXPECT_EQ(r.err, JOINED);
    EXPECT_EQ(r.out, plain.out);
    std::size_t files = 0;
    for (const std::string& a : c.mapargs) {
        if (a.rfind('@', 0) != 0) continue;
        ++files;
        const std::string bytes = slurp(dir / a.substr(1));
        if (a.ends_with(".svg")) checksvg(bytes, c.palette, c.classes);
        if (a.ends_with(".png")) checkpng(bytes);
        if (a.ends_with(".pdf")) checkpdf(bytes);
    }
    EXPECT_EQ(entries().size(), files);
}

// The fourth row puts --pdf before --map, so the options' order does not matter, and its -k 7 is
// checked against 7 classes in the SVG. The last row checks --key and a non-default palette.
const Export EXPORTS[] = {
    {"svg_of_the_states", {"--map", BOUNDARY, "--svg", "@map.svg"}, {}, "YlOrRd", 5},
    {"png_at_300_dpi", {"--map", BOUNDARY, "--png", "@map.png"}, {}, "YlOrRd", 5},
    {"pdf", {"--map", BOUNDARY, "--pdf", "@map.pdf"}, {}, "YlOrRd", 5},
    {"all_three_beside_a_report",
     {"--pdf", "@m.pdf", "--map", BOUNDARY, "--svg", "@m.svg", "--png", "@m.png"},
     {"-k", "7", "-f", "report"},
     "YlOrRd",
     7},
    {"named_key_and_palette",
     {"--map", BOUNDARY, "--key", "name", "--palette", "Blues", "--svg", "@blues.svg"},
     {"-f", "json"},
     "Blues",
     5},
};

INSTANTIATE_TEST_SUITE_P(Map, MapExports, testing::ValuesIn(EXPORTS), CaseName{});

struct Refusal {
    const char* name;
    std::vector<std::string> args; // after the data file
    int code;
    // A message ending in '\n' must match stderr whole; one without only has to start stderr,
    // leaving the rest of that line unchecked.
    std::string err;     // the message, or without its line end its start
    std::string present; // a file expected in the folder afterwards
    friend void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }
};

class MapRefusals : public MapFolder, public testing::WithParamInterface<Refusal> {};

TEST_P(MapRefusals, ExitWithTheMessage) {
    const Refusal& c = GetParam();
    std::vector<std::string> args{STATES};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Ran r = invokemap(placed(args));
    EXPECT_EQ(r.code, c.code);
    // The join report comes first once the boundaries are read.
    std::string err = (c.code == EXIT_UNWRITABLE ? JOINED : "") + c.err;
    // Each '@' in the expected message becomes the folder path and a slash, as placed does for
    // arguments.
    for (auto at = err.find('@'); at != std::string::npos; at = err.find('@', at))
        err.replace(at, 1, dir.string() + "/");
    if (err.ends_with('\n'))
        EXPECT_EQ(r.err, err);
    else
        EXPECT_EQ(r.err.rfind(err, 0), 0u) << r.err;
    // Nothing of the classing's own output before the map is made.
    EXPECT_EQ(r.out, "");
    // Every row gives present as "", so the folder must be empty: the failing cases leave neither
    // the map nor the -o file.
    EXPECT_EQ(entries(),
              c.present.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.present});
}

// Boundary fixtures that are broken on purpose: unparsable, missing, holding only lines, or with
// no text field.
std::string fixture(const std::string& name) {
    return testdata("ui/map/" + name);
}

// key_unknown shows that --key is case-sensitive, since "NAME" is refused while the layer has
// "name". export_to_an_empty_name gets no '@', so the empty path reaches the program unchanged.
const Refusal REFUSALS[] = {
    {"boundary_gdal_cannot_open",
     {"--map", fixture("garbage.geojson"), "--svg", "@map.svg", "-o", "@out.csv"},
     EXIT_UNREADABLE,
     "morvik-classify: GDAL cannot open \"" + fixture("garbage.geojson") + "\" as a boundary file",
     ""},
    {"boundary_missing",
     {"--map", fixture("nosuchfile.geojson"), "--png", "@map.png"},
     EXIT_UNREADABLE,
     "morvik-classify: GDAL cannot open \"" + fixture("nosuchfile.geojson") +
         "\" as a boundary file",
     ""},
    {"boundary_without_polygons_or_points",
     {"--map", fixture("lines.geojson"), "--svg", "@map.svg"},
     EXIT_UNREADABLE,
     "morvik-classify: The layer \"lines\" holds no polygons or points.\n",
     ""},
    {"boundary_without_a_text_field",
     {"--map", fixture("numbers.geojson"), "--svg", "@map.svg"},
     EXIT_UNREADABLE,
     "morvik-classify: The layer \"numbers\" has no text field to join by.\n",
     ""},
    {"key_unknown",
     {"--map", BOUNDARY, "--key", "NAME", "--svg", "@map.svg", "-o", "@out.csv"},
     EXIT_USAGE,
     "morvik-classify: --key: the layer \"states\" has no text field \"NAME\"; its text fields: "
     "id, name\n",
     ""},
    {"export_into_a_missing_folder",
     {"--map", BOUNDARY, "--svg", "@gone/map.svg", "-o", "@out.csv"},
     EXIT_UNWRITABLE,
     "morvik-classify: The map could not be written to \"@gone/map.svg\".\n",
     ""},
    {"export_to_an_empty_name",
     {"--map", BOUNDARY, "--pdf", ""},
     EXIT_UNWRITABLE,
     "morvik-classify: The map could not be written to \"\".\n",
     ""},
    // The SVG could be written, but is not once the PNG cannot.
    {"second_export_fails_after_the_first",
     {"--map", BOUNDARY, "--svg", "@map.svg", "--png", "@gone/map.png", "-o", "@out.csv"},
     EXIT_UNWRITABLE,
     "morvik-classify: The map could not be written to \"@gone/map.png\".\n",
     ""},
};

INSTANTIATE_TEST_SUITE_P(Map, MapRefusals, testing::ValuesIn(REFUSALS), CaseName{});

// A map.svg that shares its inode with link.svg must not be replaced. The run fails after the
// join, its bytes stay "earlier", and the folder still holds just the two names, with no temporary
// file beside them.
TEST_F(MapFolder, FailedExportLeavesTheEarlierFileIntact) {
    const auto earlier = dir / "map.svg";
    std::ofstream(earlier, std::ios::binary) << "earlier";
    // A file with a second hard link is not replaced.
    std::filesystem::create_hard_link(earlier, dir / "link.svg");
    const Ran r = invokemap({STATES, "--map", BOUNDARY, "--svg", earlier.string()});
    EXPECT_EQ(r.code, EXIT_UNWRITABLE);
    EXPECT_EQ(r.err, JOINED + "morvik-classify: The map could not be written to \"" +
                         earlier.string() + "\".\n");
    EXPECT_EQ(slurp(earlier), "earlier");
    auto names = entries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"link.svg", "map.svg"}));
}

// Three files hold "earlier" before the run. "@out.csv/" names a path under a plain file, so the
// last output cannot be written; the two map files must then keep their old bytes, with nothing
// added.
TEST_F(MapFolder, FailedRunLeavesEveryEarlierFile) {
    for (const char* name : {"map.svg", "map.pdf", "out.csv"})
        std::ofstream(dir / name, std::ios::binary) << "earlier";
    // The classing's output is the last to be made, and cannot be written.
    const Ran r = invokemap(placed(
        {STATES, "--map", BOUNDARY, "--svg", "@map.svg", "--pdf", "@map.pdf", "-o", "@out.csv/"}));
    EXPECT_EQ(r.code, EXIT_UNWRITABLE);
    for (const char* name : {"map.svg", "map.pdf", "out.csv"})
        EXPECT_EQ(slurp(dir / name), "earlier") << name;
    EXPECT_EQ(entries().size(), 3u);
}

// "-" sends the one SVG to stdout, so the classing's output must go to -o. run_test's
// two_outputs_to_standard_output refuses both outputs on stdout.
TEST_F(MapFolder, DashIsStandardOutputForOneExport) {
    const Ran r = invokemap(placed({STATES, "--map", BOUNDARY, "--svg", "-", "-o", "@out.csv"}));
    EXPECT_EQ(r.code, EXIT_DONE) << r.err;
    checksvg(r.out, "YlOrRd", 5);
    EXPECT_EQ(slurp(dir / "out.csv"), invoke({STATES}).out);
    EXPECT_EQ(entries(), std::vector<std::string>{"out.csv"});
}

// The built programs, run as processes.
class MapProcess : public MapFolder {
  protected:
    // Runs program through the shell with these arguments; its standard
    // error goes to a file of the folder.
    Ran launch(const std::string& program, const std::string& arguments) {
        // Standard error goes to a file in the folder; it is removed after reading, so entries()
        // in the tests sees only what the program wrote.
        const auto errfile = dir / "stderr";
        const std::string command =
            "'" + program + "' " + arguments + " 2>'" + errfile.string() + "'";
        const CommandRun run = runcommand(command);
        Ran result{run.code, run.out, slurp(errfile)};
        std::filesystem::remove(errfile);
        return result;
    }
    // Wraps text in single quotes for the shell; the text itself is not altered.
    std::string quoted(const std::string& text) const { return "'" + text + "'"; }
};

// The data comes on standard input as "-", with -t supplying the title. The hand-over to the map
// program must carry that stream along, since the drawn map still holds every state.
TEST_F(MapProcess, StaticProgramHandsTheMapOverWithStandardInput) {
    const Ran p =
        launch(MORVIK_CLASSIFY, "- -t us-states-population-2020 -f json --map " + quoted(BOUNDARY) +
                                    " --svg " + quoted((dir / "map.svg").string()) + " < " +
                                    quoted(STATES));
    EXPECT_EQ(p.code, EXIT_DONE) << p.err;
    EXPECT_EQ(p.err, JOINED);
    // The classing's JSON on stdout equals an in-process run of the same file.
    EXPECT_EQ(p.out, invoke({STATES, "-f", "json"}).out);
    checksvg(slurp(dir / "map.svg"), "YlOrRd", 5);
}

TEST_F(MapProcess, ExitCodesReachTheShellThroughTheHandOver) {
    // Each case reaches a different stage: the boundary cannot be opened, the key is unknown, or
    // the export's folder does not exist.
    const std::string data = quoted(STATES) + " --map ";
    EXPECT_EQ(
        launch(MORVIK_CLASSIFY, data + quoted(fixture("garbage.geojson")) + " --svg m.svg").code,
        EXIT_UNREADABLE);
    EXPECT_EQ(launch(MORVIK_CLASSIFY, data + quoted(BOUNDARY) + " --key x --svg m.svg").code,
              EXIT_USAGE);
    // This export fails after the join, so the code is the unwritable one, and the -o file in the
    // folder is never written. The folder is left empty because launch removed its stderr file.
    EXPECT_EQ(launch(MORVIK_CLASSIFY, data + quoted(BOUNDARY) + " --svg /nonexistent/m.svg -o " +
                                          quoted((dir / "out.csv").string()))
                  .code,
              EXIT_UNWRITABLE);
    // The failed export wrote no -o file either.
    EXPECT_EQ(entries(), std::vector<std::string>{});
}

// The map program is found by where the program really is, not by the
// name it was started by.
TEST_F(MapProcess, LinkedProgramFindsTheMapProgramBesideItsTarget) {
    // The link in the folder has no map program beside it. Success means the map program was
    // looked for beside the link's target, the built program. -o /dev/null discards the classing's
    // own output.
    std::filesystem::create_symlink(MORVIK_CLASSIFY, dir / "classify");
    const Ran p = launch((dir / "classify").string(),
                         quoted(STATES) + " --map " + quoted(BOUNDARY) + " --pdf " +
                             quoted((dir / "map.pdf").string()) + " -o /dev/null");
    EXPECT_EQ(p.code, EXIT_DONE) << p.err;
    checkpdf(slurp(dir / "map.pdf"));
}

TEST_F(MapProcess, MissingMapProgramIsAUsageError) {
    // A copy alone in the folder has no morvik-classify-map beside it. The message names the path
    // it tried and the system's reason, and nothing goes to stdout.
    const auto lone = dir / "morvik-classify";
    std::filesystem::copy_file(MORVIK_CLASSIFY, lone);
    const Ran p =
        launch(lone.string(), quoted(STATES) + " --map " + quoted(BOUNDARY) + " --svg m.svg");
    // The same lone copy still classes as usual when --map is absent.
    EXPECT_EQ(p.code, EXIT_USAGE);
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, "morvik-classify: --map: the map is drawn by morvik-classify-map, which "
                     "cannot be run from \"" +
                         (dir / "morvik-classify-map").string() +
                         "\": No such file or directory\n");
    // Without --map it classes as ever.
    EXPECT_EQ(launch(lone.string(), quoted(STATES)).out, invoke({STATES}).out);
}

} // namespace
} // namespace morvik::cli

namespace morvik::cli {
namespace {

// A layer fixture whose fields include code, name, pop and cases, per layer_without_such_field's
// message.
const std::string CELLS = testdata("table/cells.geojson");

// A cell of a written layer, by the row and the field's name.
std::string cellof(const Table& t, const std::string& field, std::size_t row) {
    // cells.at throws on a row past the end. An unknown field records a failure and returns "", so
    // the remaining checks still run.
    for (const TableColumn& c : t.columns)
        if (c.name == field) return c.cells.at(row);
    ADD_FAILURE() << "no field " << field;
    return {};
}

// Each feature keeps its attributes and gains the value, class and colour
// its observation was drawn with; the feature with no value gains nulls.
void checkwritten(const std::string& gpkg, const std::vector<std::string>& values,
                  const std::vector<std::string>& classes) {
    // Reads the written layer's attributes back. An empty string in values or classes marks the
    // feature that had no observation, and its colour must then be "".
    const TableRead back = readattributes(gpkg, 0);
    ASSERT_EQ(back.error, "");
    ASSERT_EQ(back.table.rows(), values.size());
    // Both callers classify with -k 2 and no --palette, so the default scheme's two colours apply.
    // Class "2" maps to colours[1].
    const Palette colours = schemecolours(*findscheme(DEFAULT_SCHEME), 2, false);
    for (std::size_t row = 0; row < values.size(); ++row) {
        EXPECT_EQ(cellof(back.table, "value", row), values[row]) << row;
        EXPECT_EQ(cellof(back.table, "class", row), classes[row]) << row;
        const std::string colour = cellof(back.table, "colour", row);
        if (classes[row].empty())
            EXPECT_EQ(colour, "") << row;
        else
            EXPECT_EQ(colour, hexof(colours.colours[std::stoul(classes[row]) - 1])) << row;
    }
    // The third feature's own name field survives, so the original attributes are kept beside the
    // added ones.
    EXPECT_EQ(cellof(back.table, "name", 2), "twelve");
}

// The layer's integer key joins each feature to its own row's observation.
TEST_F(MapFolder, LayerClassesItsOwnAttributesAndWritesThemBack) {
    const Ran r = invokemap(
        placed({"--layer", CELLS,     "--key",         "code",      "--value", "cases", "--per",
                "pop",     "--scale", "1000",          "-k",        "2",       "-m",    "equal",
                "--svg",   "@m.svg",  "--write-layer", "@out.gpkg", "-f",      "tidy"}));
    ASSERT_EQ(r.code, EXIT_DONE) << r.err;
    EXPECT_EQ(r.out, "key,value,class,low,high\n7,5,1,0.5,9.75\n12,19,2,9.85,19\n"
                     "1,0.5,1,0.5,9.75\n");
    // Only the start is fixed: the import report names key 3 as left out, and the join then
    // matches all 3 kept observations.
    EXPECT_EQ(r.err.rfind("3 observations imported; 1 rows left out\nLeft out: 3\n"
                          "Joined by the field \"code\".\n3 of 3 observations matched a feature.\n",
                          0),
              0u)
        << r.err;
    // Feature order is kept, so the second feature, the one left out, gets empty value, class and
    // colour.
    checkwritten((dir / "out.gpkg").string(), {"5", "", "19", "0.5"}, {"1", "", "2", "1"});
    EXPECT_NE(slurp(dir / "m.svg").find("data-class=\"2\""), std::string::npos);
}

// A table's rows joined to another layer by its text field; the layer alone
// is enough to write it back, without a map file.
TEST_F(MapFolder, TableJoinedToALayerIsWrittenBack) {
    // Equal intervals over 2 to 9.5 split at 5.75, so 5 and 2 fall in class 1 and 9.5 in class 2.
    // --write-layer alone satisfies --map's need for an export.
    const Ran r = invokemap(placed({"--table", testdata("table/cells.csv"), "--id", "name",
                                    "--value", "cases", "-k", "2", "-m", "equal", "--map", CELLS,
                                    "--key", "name", "--write-layer", "@out.gpkg"}));
    ASSERT_EQ(r.code, EXIT_DONE) << r.err;
    checkwritten((dir / "out.gpkg").string(), {"5", "", "9.5", "2"}, {"1", "", "2", "1"});
}

struct LayerRefusal {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::string err;
    friend void PrintTo(const LayerRefusal& c, std::ostream* os) { *os << c.name; }
};

class LayerRefusals : public MapFolder, public testing::WithParamInterface<LayerRefusal> {};

// Every refusal happens before any output, so stdout is empty and the folder holds nothing, not
// even out.gpkg.
TEST_P(LayerRefusals, ExitWithTheMessageAndWriteNothing) {
    const LayerRefusal& c = GetParam();
    const Ran r = invokemap(placed(c.args));
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(entries(), std::vector<std::string>{});
}

// Only the missing --key is a usage error and carries the usage lines; the others fail while
// reading the layer.
const LayerRefusal LAYER_REFUSALS[] = {
    {"layer_without_key",
     {"--layer", CELLS, "--value", "cases"},
     EXIT_USAGE,
     "morvik-classify: --layer needs --key\nUsage: morvik-classify [options] DATAFILE\n"
     "Try 'morvik-classify --help' for more information.\n"},
    {"layer_name_unknown",
     {"--layer", CELLS, "--layer-name", "dots", "--key", "code", "--value", "cases"},
     EXIT_UNREADABLE,
     "morvik-classify: --layer-name: " + CELLS + " has no layer \"dots\"; its layers: cells\n"},
    {"layer_value_not_a_number",
     {"--layer", CELLS, "--key", "code", "--value", "name", "--write-layer", "@out.gpkg"},
     EXIT_UNREADABLE,
     "morvik-classify: " + CELLS + ": line 1, column \"name\": not a number\n"},
    {"layer_without_such_field",
     {"--layer", CELLS, "--key", "fips", "--value", "cases"},
     EXIT_UNREADABLE,
     "morvik-classify: " + CELLS +
         ": there is no column \"fips\"; the columns: code, name, pop, cases\n"},
};

INSTANTIATE_TEST_SUITE_P(Layer, LayerRefusals, testing::ValuesIn(LAYER_REFUSALS), CaseName{});

} // namespace
} // namespace morvik::cli
