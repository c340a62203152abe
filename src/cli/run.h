#pragma once
// morvik-classify as a function: arguments and streams in, exit code out.

#include "state/textfile.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace morvik::cli {

// Reads the data file (or in), classes it and writes the chosen form to out
// or to the -o file; messages go to err. args are without the program's own
// name. writer is for tests that make the -o file's writing fail part-way.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, const RawWriter& writer = {});

} // namespace morvik::cli
