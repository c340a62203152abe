/*
 * Tests the classing program in-process, through invoke and through run with its own streams.
 * Table rows, grouped by exit code, each fix the exact stdout and stderr for a set of arguments
 * and input. Other tests check that --help, --version and the man page agree. Most of the file
 * covers -o: a failed write must leave the earlier file and no stray file; links, FIFOs and
 * devices are written where they stand; and a planted link, a folder or a read-only file is
 * refused.
 */
#include "cli/run.h"

#include "casename.h"
#include "cli/options.h"
#include "invoke.h"
#include "output/results.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <streambuf>
#include <sys/stat.h>

namespace morvik::cli {
namespace {

// The two lines every usage error ends with; other failures end after their own message.
const std::string USAGE = "Usage: morvik-classify [options] DATAFILE\n"
                          "Try 'morvik-classify --help' for more information.\n";
// CRLF line ends, and values out of order; outputs list observations by value, so Wisconsin's 23
// comes first.
const std::string THREE = "Arkansas, 458\r\nMaine, 6732\r\nWisconsin, 23\r\n";
const std::string STATES3 = testdata("import/states3.txt");
const std::string TABLE = testdata("table/rates.csv");
// Leading zeros, a quoted comma, a doubled quote inside quotes, a missing "NA" and a non-numeric
// name field, all in one table.
const std::string COUNTIES = "fips,name,rate\n01005,Barbour,11.5\n01001,\"Autauga, AL\",5.1\n"
                             "01003,Baldwin,NA\n\"01007, \"\"B\"\"\",x,0.25\n";

std::string usageerror(const std::string& message) {
    return "morvik-classify: " + message + "\n" + USAGE;
}
std::string failure(const std::string& message) {
    return "morvik-classify: " + message + "\n";
}
// Produces n lines "r1, 1" through "rn, n", so records(MAXOBS + 1) is exactly one line over the
// limit.
std::string records(int n) {
    std::string data;
    for (int i = 1; i <= n; ++i)
        data += "r" + std::to_string(i) + ", " + std::to_string(i) + "\r\n";
    return data;
}

struct Invocation {
    const char* name;
    std::vector<std::string> args;
    std::string input; // standard input
    int code;
    std::string out;
    std::string err;
    friend void PrintTo(const Invocation& c, std::ostream* os) { *os << c.name; }
};

class Invocations : public testing::TestWithParam<Invocation> {};

// The row's input is fed as stdin, and the code, stdout and stderr must all match exactly.
TEST_P(Invocations, ExitWithOutputAndMessage) {
    const Invocation& c = GetParam();
    const Ran r = invoke(c.args, c.input);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
}

// Equal intervals over 0.01 to 0.09 with 4 classes have width 0.02, giving upper limits 0.03,
// 0.05, 0.07 and 0.09. The usual gap of 0.1 would pass the next upper limit, so each class starts
// 0.001 above the last.
const Invocation DONE[] = {
    // Classes narrower than the gap of 0.1 are parted by 0.001 instead.
    {"equal_small_range_rates",
     {"-", "-k", "4", "-m", "equal", "-f", "report"},
     "a, 0.01\r\nb, 0.02\r\nc, 0.05\r\nd, 0.09\r\n",
     EXIT_DONE,
     "stdin\nClass 1  0.01  0.03 \nClass 2  0.031  0.05 \nClass 3  0.051  0.07 \n"
     "Class 4  0.071  0.09 \na                         0.01  1 \nb                         0.02  1 "
     "\n"
     "c                         0.05  2 \nd                         0.09  4 \n",
     ""},
    {"json_fit_absent_with_no_observation_in_a_class",
     {"-", "-m", "user", "--limits", "1:2", "-f", "json"},
     THREE,
     EXIT_DONE,
     "{\n  \"title\": \"stdin\",\n  \"method\": \"User-Defined\",\n"
     "  \"fit\": {\"gvf\": null, \"tai\": null, \"noclass\": 3},\n"
     "  \"classes\": [\n    {\"low\": 1, \"high\": 2, \"count\": 0}\n  ],\n"
     "  \"observations\": [\n    {\"name\": \"Wisconsin\", \"value\": 23, \"class\": 0},\n"
     "    {\"name\": \"Arkansas\", \"value\": 458, \"class\": 0},\n"
     "    {\"name\": \"Maine\", \"value\": 6732, \"class\": 0}\n  ]\n}\n",
     ""},
    {"stdin_titled_stdin",
     {"-", "-k", "2", "-m", "equal", "-f", "report"},
     THREE,
     EXIT_DONE,
     "stdin\nClass 1  23  3377.5 \nClass 2  3377.6  6732 \n"
     "Wisconsin                 23  1 \nArkansas                  458  1 \n"
     "Maine                     6732  2 \n",
     ""},
    {"title_from_file_name",
     {STATES3, "-k", "1", "-f", "report"},
     "",
     EXIT_DONE,
     "states3\nClass 1  23  6732 \n"
     "Wisconsin                 23  1 \nArkansas                  458  1 \n"
     "Maine                     6732  1 \n",
     ""},
    {"dash_output_is_stdout",
     {"-", "-o", "-", "-k", "1", "-t", "", "-f", "report"},
     "a, 1\n",
     EXIT_DONE,
     "\nClass 1  1  1 \na                         1  1 \n",
     ""},
    // Arkansas lies in both classes and takes the higher; Wisconsin in none.
    {"user_limits_overlapping_and_short",
     {"-", "-m", "user", "--limits", "100:500,400:7000", "-f", "report"},
     THREE,
     EXIT_DONE,
     "stdin\nClass 1  100  500 \nClass 2  400  7000 \n"
     "Wisconsin                 23  0 \nArkansas                  458  2 \n"
     "Maine                     6732  2 \n",
     ""},
    // Arkansas and Wisconsin apart from Maine: GVF 1 - 94612.5 / 28187662.33.
    {"compare_marks_the_fewest_classes",
     {"-", "--compare"},
     THREE,
     EXIT_DONE,
     "classes,equal,quantiles,stdev,minvar,mark\n1,0.0000,0.0000,0.0000,0.0000,\n"
     "2,0.9966,0.9966,0.9966,0.9966,*\n3,0.9966,1.0000,0.9966,1.0000,\n",
     ""},
    {"compare_target_one",
     {"-", "--compare", "--target", "1"},
     THREE,
     EXIT_DONE,
     "classes,equal,quantiles,stdev,minvar,mark\n1,0.0000,0.0000,0.0000,0.0000,\n"
     "2,0.9966,0.9966,0.9966,0.9966,\n3,0.9966,1.0000,0.9966,1.0000,*\n",
     ""},
    {"compare_target_zero_one_value",
     {"-", "--compare", "--target=0"},
     "a, 5\n",
     EXIT_DONE,
     "classes,equal,quantiles,stdev,minvar,mark\n1,1.0000,1.0000,1.0000,1.0000,*\n",
     ""},
    {"user_limits_equal_pass",
     {"-", "-m", "user", "-k", "1", "--limits=-1:-1", "-f", "report"},
     "a, -1\n",
     EXIT_DONE,
     "stdin\nClass 1 -1 -1 \na                        -1  1 \n",
     ""},
    // A table's keys stay as read, zeros and all; its missing values leave rows out.
    {"table_tidy_in_input_order",
     {"--table", "-", "--id", "fips", "--value", "rate", "-k", "2", "-m", "equal", "-f", "tidy"},
     COUNTIES,
     EXIT_DONE,
     "key,value,class,low,high\n01005,11.5,2,5.975,11.5\n01001,5.1,1,0.25,5.875\n"
     "\"01007, \"\"B\"\"\",0.25,1,0.25,5.875\n",
     "3 observations imported; 1 rows left out\nLeft out: 01003\n"},
    {"table_ratio_titled",
     {"--table", TABLE, "--id", "fips", "--value", "rate", "--per", "pop", "--scale", "1000", "-k",
      "1", "-f", "report"},
     "",
     EXIT_DONE,
     "rate per 1,000 pop\nClass 1  2  1000 \n"
     "01001                     2  1 \n01003                     1000  1 \n",
     "2 observations imported; 1 rows left out\nLeft out: 01005\n"},
};

const Invocation UNREADABLE[] = {
    {"missing_file",
     {"/nonexistent/data.txt"},
     "",
     EXIT_UNREADABLE,
     "",
     failure("/nonexistent/data.txt: No such file or directory")},
    {"folder",
     {MORVIK_TESTDATA},
     "",
     EXIT_UNREADABLE,
     "",
     failure(std::string(MORVIK_TESTDATA) + ": Is a directory")},
    {"device", {"/dev/null"}, "", EXIT_UNREADABLE, "", failure("/dev/null: not a regular file")},
    {"refused_file_names_the_line",
     {testdata("import/bad_line2.txt")},
     "",
     EXIT_UNREADABLE,
     "",
     failure(testdata("import/bad_line2.txt") +
             ": Problem reading data at line 2: there is no comma after the name.  Please "
             "fix it.")},
    {"refused_stdin_names_the_line",
     {"-"},
     "a, 1\n\nb, 2x\n",
     EXIT_UNREADABLE,
     "",
     failure("stdin: Problem reading data at line 3: the value is not a number.  Please fix it.")},
    {"empty_stdin",
     {"-"},
     "",
     EXIT_UNREADABLE,
     "",
     failure("stdin: Problem reading data: the file holds no records.  Please fix it.")},
    {"stdin_of_32768_records",
     {"-"},
     records(MAXOBS + 1),
     EXIT_UNREADABLE,
     "",
     failure("stdin: Problem reading data at line 32768: the file holds more than 32,767 records.  "
             "Please fix it.")},
    {"table_not_a_number",
     {"--table", "-", "--id", "fips", "--value", "rate"},
     "fips,rate\n01001,5\n01003,five\n",
     EXIT_UNREADABLE,
     "",
     failure("stdin: line 3, column \"rate\": not a number")},
    {"table_ragged",
     {"--table", "-", "--id", "fips", "--value", "rate"},
     "fips,rate\n01001,5,6\n",
     EXIT_UNREADABLE,
     "",
     failure("stdin: line 2: 3 fields where the header has 2")},
    {"table_no_such_column",
     {"--table", TABLE, "--id", "FIPS", "--value", "rate"},
     "",
     EXIT_UNREADABLE,
     "",
     failure(TABLE + ": there is no column \"FIPS\"; the columns: fips, rate, pop")},
};

// Every row names a.txt, which does not exist, so each usage error is found before anything is
// read. The two "not by this program" rows use failure, not usageerror, so they carry no usage
// lines.
const Invocation USAGE_ERRORS[] = {
    {"no_datafile", {}, "", EXIT_USAGE, "", usageerror("DATAFILE or --table is required")},
    {"two_datafiles",
     {"a.txt", "b.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("The following argument was not expected: b.txt")},
    {"unknown_option",
     {"--colour", "a.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("The following argument was not expected: --colour")},
    {"classes_zero",
     {"-k", "0", "a.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--classes: Value 0 not in range 1 to 15")},
    {"classes_16",
     {"--classes", "16", "a.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--classes: Value 16 not in range 1 to 15")},
    {"classes_missing",
     {"a.txt", "-k"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--classes: 1 required INT:INT in [1 - 15] missing")},
    {"unknown_method",
     {"-m", "jenks", "a.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--method: jenks not in {equal,quantiles,stdev,minvar,user}")},
    {"unknown_format",
     {"-f", "xml", "a.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--format: xml not in {results,json,report,listing,tidy}")},
    {"limits_without_user",
     {"--limits", "0:1", "a.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--limits belongs to --method user")},
    {"user_without_limits",
     {"-m", "user", "a.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--method user needs --limits")},
    {"limits_count_differs",
     {"-m", "user", "-k", "3", "--limits", "0:1,2:3", "a.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--limits gives 2 classes but --classes is 3")},
    {"limits_not_pairs",
     {"-m", "user", "--limits", "0:1,2-3", "a.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--limits: \"2-3\" is not a low:high pair")},
    {"two_outputs_to_standard_output",
     {"a.txt", "--map", "b.geojson", "--svg", "-"},
     "",
     EXIT_USAGE,
     "",
     usageerror("standard output (\"-\") takes one output only; give -o a file")},
    {"limits_beyond_double",
     {"-m", "user", "--limits", "0:1e309", "a.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--limits: \"0:1e309\" has a number too large to hold (beyond 1.797E+308)")},
    {"limits_sixteen",
     {"-m", "user", "--limits", "1:1,1:1,1:1,1:1,1:1,1:1,1:1,1:1,1:1,1:1,1:1,1:1,1:1,1:1,1:1,1:1",
      "a.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--limits: at most 15 classes")},
    {"compare_with_a_method",
     {"--compare", "-m", "equal", "a.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--method excludes --compare")},
    {"compare_with_classes",
     {"--compare", "-k", "3", "a.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--classes excludes --compare")},
    {"compare_with_a_format",
     {"-f", "json", "--compare", "a.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--format excludes --compare")},
    {"target_without_compare",
     {"--target", "0.9", "a.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--target belongs to --compare")},
    {"target_above_one",
     {"--compare", "--target", "1.5", "a.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--target: \"1.5\" is not a number from 0 to 1")},
    {"target_not_a_number",
     {"--compare", "--target", "0.9x", "a.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--target: \"0.9x\" is not a number from 0 to 1")},
    {"map_export_without_map",
     {"--svg", "m.svg", "a.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--svg belongs to --map")},
    {"key_without_map",
     {"--key", "name", "a.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--key belongs to --map")},
    {"palette_without_map",
     {"a.txt", "--palette", "Blues"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--palette belongs to --map")},
    {"map_without_export",
     {"--map", "states.geojson", "a.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--map needs --svg, --png, --pdf or --write-layer")},
    {"map_unknown_palette",
     {"--map", "states.geojson", "--pdf", "m.pdf", "--palette", "Rainbow", "a.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--palette: \"Rainbow\" is not a ColorBrewer scheme")},
    {"map_palette_is_case_sensitive",
     {"--map", "states.geojson", "--png", "m.png", "--palette", "ylorrd", "a.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--palette: \"ylorrd\" is not a ColorBrewer scheme")},
    {"map_with_compare",
     {"--compare", "--map", "states.geojson", "--svg", "m.svg", "a.txt"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--map excludes --compare")},
    // Only morvik-classify-map draws; morvik-classify hands --map to it
    // before it gets here. Nothing is read or written.
    {"map_not_drawn_here",
     {"-", "--map", "states.geojson", "--svg", "m.svg"},
     THREE,
     EXIT_USAGE,
     "",
     failure("--map: the map is drawn by morvik-classify-map, not by this program")},
    // A usage error is found before the data file is read.
    {"usage_before_reading",
     {"/nonexistent/data.txt", "-k", "99"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--classes: Value 99 not in range 1 to 15")},
    {"table_and_datafile",
     {"a.txt", "--table", "t.csv", "--id", "k", "--value", "v"},
     "",
     EXIT_USAGE,
     "",
     usageerror("give one of DATAFILE, --table and --layer")},
    {"write_layer_without_map",
     {"a.txt", "--write-layer", "x.gpkg"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--write-layer belongs to --map")},
    {"layer_name_without_layer",
     {"a.txt", "--layer-name", "x"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--layer-name belongs to --layer")},
    {"table_and_layer",
     {"--table", "t.csv", "--layer", "l.gpkg", "--key", "k", "--value", "v"},
     "",
     EXIT_USAGE,
     "",
     usageerror("give one of DATAFILE, --table and --layer")},
    // Without the map program's reader a layer cannot be read.
    {"layer_elsewhere",
     {"--layer", "l.gpkg", "--key", "k", "--value", "v"},
     "",
     EXIT_USAGE,
     "",
     failure("--layer: a layer is read by morvik-classify-map, not by this program")},
    {"id_without_table",
     {"a.txt", "--id", "k"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--id belongs to --table")},
    {"table_without_id",
     {"--table", "t.csv", "--value", "v"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--table needs --id")},
    {"table_without_value",
     {"--table", "t.csv", "--id", "k"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--table needs --value")},
    {"scale_without_per",
     {"--table", "t.csv", "--id", "k", "--value", "v", "--scale", "100"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--scale belongs to --per")},
    {"scale_not_offered",
     {"--table", "t.csv", "--id", "k", "--value", "v", "--per", "p", "--scale", "50"},
     "",
     EXIT_USAGE,
     "",
     usageerror("--scale: \"50\" is not 1, 100, 1000, 10000 or 100000")},
};

// The input is read but the classing is refused. Without -m the default method refuses too few
// observations in the same words as quantiles. The class named is the 1-based position of the
// first pair whose high is below its low.
const Invocation REFUSED[] = {
    {"quantiles_fewer_observations",
     {"-", "-k", "4", "-m", "quantiles"},
     THREE,
     EXIT_REFUSED,
     "",
     failure("There are fewer observations than classes.  Choose fewer classes.")},
    {"minvar_fewer_observations",
     {"-", "-k", "4"},
     THREE,
     EXIT_REFUSED,
     "",
     failure("There are fewer observations than classes.  Choose fewer classes.")},
    {"user_high_below_low_names_the_class",
     {"-", "-m", "user", "--limits", "0:100,7000:500,1:1"},
     THREE,
     EXIT_REFUSED,
     "",
     failure("class 2: The upper class limit must be larger than the lower class limit.  Choose "
             "again.")},
    {"user_first_reversed_class",
     {"-", "-m", "user", "--limits", "5:1,7:2"},
     THREE,
     EXIT_REFUSED,
     "",
     failure("class 1: The upper class limit must be larger than the lower class limit.  Choose "
             "again.")},
};

// An empty -o path gets its own message, with no path in it.
const Invocation UNWRITABLE[] = {
    {"output_in_missing_folder",
     {"-", "-k", "2", "-o", "/nonexistent/out.csv"},
     THREE,
     EXIT_UNWRITABLE,
     "",
     failure("/nonexistent/out.csv: Problem saving data.  Please fix it.")},
    {"output_empty_path",
     {"-", "-k", "2", "-o", ""},
     THREE,
     EXIT_UNWRITABLE,
     "",
     failure("Please enter the correct file path and name.")},
};

INSTANTIATE_TEST_SUITE_P(Done, Invocations, testing::ValuesIn(DONE), CaseName{});
INSTANTIATE_TEST_SUITE_P(Unreadable, Invocations, testing::ValuesIn(UNREADABLE), CaseName{});
INSTANTIATE_TEST_SUITE_P(Usage, Invocations, testing::ValuesIn(USAGE_ERRORS), CaseName{});
INSTANTIATE_TEST_SUITE_P(Refused, Invocations, testing::ValuesIn(REFUSED), CaseName{});
INSTANTIATE_TEST_SUITE_P(Unwritable, Invocations, testing::ValuesIn(UNWRITABLE), CaseName{});

TEST(Run, HelpAndVersionGoToStandardOutput) {
    const Ran help = invoke({"--help"});
    EXPECT_EQ(help.code, EXIT_DONE);
    EXPECT_EQ(help.err, "");
    // Each listed option must appear somewhere in the help text.
    for (const char* option : {"--classes", "--method", "--limits", "--title", "--format",
                               "--output", "--compare", "--target", "--map", "--key", "--palette"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    const Ran version = invoke({"--version"});
    EXPECT_EQ(version.code, EXIT_DONE);
    // Only the prefix, the program name and a space, is fixed.
    EXPECT_EQ(version.out.rfind("morvik-classify ", 0), 0u) << version.out;
}

TEST(Run, ManPageNamesEveryOptionOfTheHelp) {
    std::ifstream file(MORVIK_MANPAGE);
    const std::string page{std::istreambuf_iterator<char>(file), {}};
    ASSERT_FALSE(page.empty());
    const std::string help = invoke({"--help"}).out;
    int options = 0;
    // Each "--" is followed by the lowercase letters after it, so "--write-layer" yields "write"
    // and the man page is searched for "\-\-write", roff's escaped dashes. The next search starts
    // past the dashes just found.
    for (auto at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
        const auto end = help.find_first_not_of("abcdefghijklmnopqrstuvwxyz", at + 2);
        const std::string option = help.substr(at + 2, end - at - 2);
        EXPECT_NE(page.find("\\-\\-" + option), std::string::npos) << "--" << option;
        ++options;
    }
    // Guards against a help text with no options, where the loop would pass without checking
    // anything.
    EXPECT_GT(options, 0);
}

// A stream whose every write fails, as a full disk or a closed pipe does.
struct FailingBuffer : std::streambuf {
    // No put area is ever set, so every character reaches overflow, and returning eof makes the
    // ostream fail on its first write.
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(Run, FailingStandardOutputExits4) {
    std::istringstream in(THREE);
    FailingBuffer buffer;
    std::ostream out(&buffer);
    std::ostringstream err;
    // run is called with the streams directly, so the failing stream stands in for stdout, and the
    // message names "stdout".
    EXPECT_EQ(run({"-", "-k", "2", "-f", "json"}, in, out, err), EXIT_UNWRITABLE);
    EXPECT_EQ(err.str(), failure("stdout: Problem saving data.  Please fix it."));
}

class OutputFile : public TempFolder {
  protected:
    // Creates the file with "earlier\r\n", written in binary so the later byte-for-byte
    // comparisons hold.
    std::string earlier(const std::string& name) {
        const auto p = dir / name;
        std::ofstream(p, std::ios::binary) << "earlier\r\n";
        return p;
    }
};

// With -o, stdout stays empty, and the file gets the bytes a plain run sends to stdout, replacing
// "earlier".
TEST_F(OutputFile, WritesTheWholeFileAndNothingToStandardOutput) {
    const std::string target = earlier("out.json");
    const Ran r = invoke({"-", "-k", "2", "-f", "json", "-o", target}, THREE);
    EXPECT_EQ(r.code, EXIT_DONE) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(slurp(target), invoke({"-", "-k", "2", "-f", "json"}, THREE).out);
}

TEST_F(OutputFile, FailingWriteLeavesTheEarlierFileIntact) {
    const std::string target = earlier("out.csv");
    int calls = 0;
    // Writes a few bytes, then fails as a full disk does.
    const RawWriter halfway = [&calls](int fd, const char* data, std::size_t) -> long {
        if (calls++ > 0) {
            errno = ENOSPC;
            return -1;
        }
        return static_cast<long>(::write(fd, data, 10));
    };
    const Ran r = invoke({"-", "-k", "2", "-o", target}, THREE, halfway);
    EXPECT_EQ(r.code, EXIT_UNWRITABLE);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, failure(target + ": Problem saving data.  Please fix it."));
    // At least two calls shows the writer went back for the remainder after the short write.
    EXPECT_GE(calls, 2);
    EXPECT_EQ(slurp(target), "earlier\r\n");
    // The folder holds only out.csv, so the partly written data went nowhere that remains.
    EXPECT_EQ(entries(), std::vector<std::string>{"out.csv"});
}

TEST_F(OutputFile, WhatIsNotAPlainFileIsWrittenWhereItStands) {
    namespace fs = std::filesystem;
    const std::string target = earlier("target.csv");
    // One link leads to a plain file in the folder, the other to /dev/null.
    fs::create_symlink(target, dir / "link.csv");
    fs::create_symlink("/dev/null", dir / "null");
    const std::string expected = invoke({"-", "-k", "2"}, THREE).out;
    for (const char* name : {"link.csv", "null"}) {
        const Ran r = invoke({"-", "-k", "2", "-o", (dir / name).string()}, THREE);
        EXPECT_EQ(r.code, EXIT_DONE) << name << ": " << r.err;
        // Each link is still a link afterwards: the output went through it, not into a new file
        // put in its place.
        EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
    }
    EXPECT_EQ(slurp(target), expected);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// What the -o path names when it is not a plain file: a FIFO or a device is
// written where it stands, never waited on, and a link that another user
// planted in a shared sticky folder is refused whatever it leads to.
class OutputTarget;
struct TargetCase {
    const char* name;
    // Lays out the folder and gives the -o path; may set skipwhy.
    std::string (*prepare)(OutputTarget& fx);
    int code;
    bool written; // the reader of the FIFO, if any, gets the output
    friend void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }
};

class OutputTarget : public OutputFile, public testing::WithParamInterface<TargetCase> {
  public:
    // Closes the FIFO's read end, if one was opened, when the test finishes.
    ~OutputTarget() override {
        if (reader >= 0) ::close(reader);
    }
    // A FIFO in the test's folder, with a reader unless none is wanted.
    std::string fifo(bool withreader) {
        // The mode given to mkfifo is still reduced by the umask.
        const auto p = dir / "pipe";
        EXPECT_EQ(::mkfifo(p.c_str(), 0666), 0);
        // O_NONBLOCK lets the read end open without waiting for a writer, so the program's open
        // finds a reader present.
        if (withreader) reader = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        return p;
    }
    // A node with the numbers of /dev/null, so that a wrong write harms nothing.
    std::string nulldevice() {
        const auto p = dir / "null";
        // The new node takes /dev/null's device number, st_rdev; without root, mknod fails and the
        // case is skipped.
        struct stat st {};
        if (::stat("/dev/null", &st) != 0 || ::mknod(p.c_str(), S_IFCHR | 0666, st.st_rdev) != 0)
            skipwhy = "making a device node needs root";
        return p;
    }
    // A link in a shared sticky folder that the user nobody planted there.
    std::string planted(const std::string& to) {
        // Mode 01777 makes the folder writable by all and sticky, like a shared temporary folder.
        const auto shared = dir / "shared";
        std::filesystem::create_directory(shared);
        ::chmod(shared.c_str(), 01777);
        std::filesystem::create_symlink(to, shared / "out.csv");
        // lchown changes the owner of the link itself, not its target. The euid check comes first,
        // so without root lchown is never tried and the case is skipped.
        if (::geteuid() != 0 || ::lchown((shared / "out.csv").c_str(), 65534, 65534) != 0)
            skipwhy = "planting a link as another user needs root";
        return shared / "out.csv";
    }
    // Reads up to 64 KiB without blocking. Having no reader, an error, or an empty FIFO (read
    // returning -1) all give "".
    std::string unread() const {
        std::string got(1 << 16, '\0');
        const ssize_t n = reader < 0 ? 0 : ::read(reader, got.data(), got.size());
        got.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
        return got;
    }

    int reader = -1;
    std::string skipwhy;
};

TEST_P(OutputTarget, IsWrittenWhereItStandsOrRefused) {
    const TargetCase& c = GetParam();
    // prepare must run before the skip check, because it is what sets skipwhy.
    const std::string target = c.prepare(*this);
    if (!skipwhy.empty()) GTEST_SKIP() << skipwhy;
    const Ran r = invoke({"-", "-k", "2", "-o", target}, THREE);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(r.err, c.code == EXIT_DONE
                         ? ""
                         : failure(target + ": Problem saving data.  Please fix it."));
    // Only a FIFO with a reader should receive the output, and it must be exactly what stdout
    // gets. Every other case expects the read end, if any, to hold nothing.
    EXPECT_EQ(unread(), c.written ? invoke({"-", "-k", "2"}, THREE).out : "");
}

// The planted links lead to a FIFO with a reader and to the null device node, both targets that
// are written when named directly. Through a link that the user nobody owns they must be refused,
// and the FIFO must receive nothing.
const TargetCase OUTPUT_TARGETS[] = {
    {"fifo_with_a_reader", [](OutputTarget& fx) { return fx.fifo(true); }, EXIT_DONE, true},
    {"fifo_without_a_reader_refused_at_once", [](OutputTarget& fx) { return fx.fifo(false); },
     EXIT_UNWRITABLE, false},
    {"device", [](OutputTarget& fx) { return fx.nulldevice(); }, EXIT_DONE, false},
    {"planted_link_to_a_fifo", [](OutputTarget& fx) { return fx.planted(fx.fifo(true)); },
     EXIT_UNWRITABLE, false},
    {"planted_link_to_a_device", [](OutputTarget& fx) { return fx.planted(fx.nulldevice()); },
     EXIT_UNWRITABLE, false},
};

INSTANTIATE_TEST_SUITE_P(Run, OutputTarget, testing::ValuesIn(OUTPUT_TARGETS), CaseName{});

TEST_F(OutputFile, FolderIsRefused) {
    // A folder as the -o path is refused, and nothing is created inside it.
    const Ran r = invoke({"-", "-k", "2", "-o", dir.string()}, THREE);
    EXPECT_EQ(r.code, EXIT_UNWRITABLE);
    EXPECT_EQ(r.err, failure(dir.string() + ": Problem saving data.  Please fix it."));
    EXPECT_TRUE(entries().empty());
}

// Root may replace any file; as the user nobody the file's mode binds.
struct Unprivileged {
    // Only a root run changes identity: the effective uid drops to 65534 for the object's lifetime
    // and returns to 0 in the destructor. A non-root run is left as it is, and the file's mode
    // already binds it.
    static constexpr uid_t NOBODY = 65534;
    Unprivileged() : root(::geteuid() == 0) {
        if (root) {
            EXPECT_EQ(::seteuid(NOBODY), 0);
        }
    }
    ~Unprivileged() {
        if (root) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    bool root;
};

TEST_F(OutputFile, ReadOnlyFileIsRefusedNotReplaced) {
    const std::string target = earlier("locked.csv");
    ::chmod(target.c_str(), 0444);
    // The folder stays open to everyone, so only the file's own mode refuses.
    ::chmod(dir.c_str(), 0777);
    Ran r;
    {
        // The scope limits the lowered identity to the invoke, so the later slurp and entries run
        // with the original uid.
        const Unprivileged nobody;
        r = invoke({"-", "-k", "2", "-o", target}, THREE);
    }
    EXPECT_EQ(r.code, EXIT_UNWRITABLE);
    EXPECT_EQ(r.err, failure(target + ": Problem saving data.  Please fix it."));
    EXPECT_EQ(slurp(target), "earlier\r\n");
    // The file keeps its bytes, and no other file appears in the open folder.
    EXPECT_EQ(entries(), std::vector<std::string>{"locked.csv"});
}

} // namespace
} // namespace morvik::cli
