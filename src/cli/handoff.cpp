/*
 * Finds the map program in the running executable's own folder and replaces this process with it,
 * keeping the same arguments.
 */
#include "cli/handoff.h"

#include "cli/options.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <unistd.h>

namespace morvik::cli {

std::string mapperpath() {
    std::error_code fault;
    // /proc/self/exe links to the running executable. A read error or a relative result gives the
    // empty string.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", fault);
    if (fault || !self.is_absolute()) return {};
    return (self.parent_path() / MAPPER).string();
}

namespace {
#ifdef MORVIK_WITHOUT_MAP
constexpr bool MAPPER_BUILT = false;
#else
constexpr bool MAPPER_BUILT = true;
#endif
} // namespace

int handoff(char** argv, std::ostream& err) {
    // In a build without the map this branch is fixed at compile time, and the run ends with the
    // usage code.
    if constexpr (!MAPPER_BUILT) {
        err << PROGRAM
            << ": --map: this build has no map (built without the windows, Qt and GDAL)\n";
        return EXIT_USAGE;
    }
    const std::string mapper = mapperpath();
    if (!mapper.empty()) {
        ::execv(mapper.c_str(), argv);
        // execv returns only when it fails, so this message runs only then, with errno as execv
        // left it.
        err << PROGRAM << ": --map: the map is drawn by " << MAPPER
            << ", which cannot be run from \"" << mapper << "\": " << std::strerror(errno) << "\n";
    } else {
        err << PROGRAM << ": --map: the folder of this program cannot be found to run " << MAPPER
            << " from it\n";
    }
    return EXIT_USAGE;
}

} // namespace morvik::cli
