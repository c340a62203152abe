// The built program, run as a process: main hands its arguments and
// standard streams to run and returns its exit code.

#include "casename.h"
#include "cli/options.h"
#include "command.h"
#include "invoke.h"

#include <gtest/gtest.h>

namespace morvik::cli {
namespace {

// Runs the program through the shell with these arguments; standard error
// joins the pipe before the arguments' own redirections.
CommandRun program(const std::string& arguments) {
    return runcommand("'" + std::string(MORVIK_CLASSIFY) + "' 2>&1 " + arguments);
}

TEST(Process, ClassesAFileAsRunDoes) {
    const std::string file = sample("us-states-population-2020.txt");
    const CommandRun shell = program("'" + file + "' -k 7 -f json");
    EXPECT_EQ(shell.code, EXIT_DONE);
    EXPECT_EQ(shell.out, invoke({file, "-k", "7", "-f", "json"}).out);
}

TEST(Process, ReadsStandardInput) {
    const CommandRun shell =
        program("- -k 2 -m equal -f report < '" + testdata("import/states3.txt") + "'");
    EXPECT_EQ(shell.code, EXIT_DONE);
    EXPECT_EQ(shell.out.rfind("stdin\nClass 1  23  3377.5 \n", 0), 0u) << shell.out;
}

TEST(Process, ExitCodesReachTheShell) {
    EXPECT_EQ(program("/nonexistent/data.txt").code, EXIT_UNREADABLE);
    EXPECT_EQ(program("-k 0 x.txt").code, EXIT_USAGE);
    EXPECT_EQ(program("-k 4 - < '" + testdata("import/states3.txt") + "'").code, EXIT_REFUSED);
    const CommandRun full =
        program("- -k 2 > /dev/full < '" + testdata("import/states3.txt") + "'");
    EXPECT_EQ(full.code, EXIT_UNWRITABLE);
    EXPECT_EQ(full.out, "morvik-classify: stdout: Problem saving data.  Please fix it.\n");
}

#ifdef MORVIK_WITHOUT_MAP
// A build without the windows has no map program; --map says so before
// anything is read or written.
TEST(Process, MapOfABuildWithoutMap) {
    const CommandRun shell = program("'" + sample("us-states-population-2020.txt") + "' --map '" +
                                     sample("us-states.geojson") + "' --svg m.svg");
    EXPECT_EQ(shell.code, EXIT_USAGE);
    EXPECT_EQ(shell.out, "morvik-classify: --map: this build has no map (built without the "
                         "windows, Qt and GDAL)\n");
}
#endif

} // namespace
} // namespace morvik::cli
