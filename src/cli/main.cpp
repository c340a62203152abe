// morvik-classify: classes a data file without the windows.

#include "cli/handoff.h"
#include "cli/run.h"

#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const morvik::cli::Parsed parsed = morvik::cli::parseargs(args);
    // Before anything is read, so that the map program reads standard input whole.
    if (!parsed.finished && (parsed.options.map.wanted || !parsed.options.layer.empty()))
        return morvik::cli::handoff(argv, std::cerr);
    return morvik::cli::run(parsed, std::cin, std::cout, std::cerr);
}
