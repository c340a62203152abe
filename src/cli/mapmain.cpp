// morvik-classify-map: morvik-classify with the map code, run by it in its
// place when a map is asked for.

#include "cli/mapmaker.h"
#include "cli/run.h"

#include <iostream>
#include <optional>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const morvik::cli::Parsed parsed = morvik::cli::parseargs(args);
    std::optional<morvik::cli::OffscreenGui> gui;
    if (!parsed.finished && parsed.options.map.wanted) gui.emplace();
    morvik::cli::SceneMaker maker;
    return morvik::cli::run(parsed, std::cin, std::cout, std::cerr, {}, &maker);
}
