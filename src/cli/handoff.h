#pragma once
// How morvik-classify hands a run with --map over to morvik-classify-map.

#include <iosfwd>
#include <string>

namespace morvik::cli {

// The map program in the running program's own folder, found by the running
// program's absolute path (never by PATH); empty when that cannot be read.
std::string mapperpath();

// Replaces this process by the map program, with the same arguments and
// streams. Returns only when it cannot, or when this build has no map
// program: the message is then on err, and the result is the exit code.
int handoff(char** argv, std::ostream& err);

} // namespace morvik::cli
