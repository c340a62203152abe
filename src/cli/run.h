#pragma once
// morvik-classify as a function: arguments and streams in, exit code out.

#include "cli/options.h"
#include "import/table.h"
#include "state/textfile.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace morvik {
struct AppState;
}

namespace morvik::cli {

struct Failure {
    int exitcode;
    std::string message;
};
using Outcome = std::optional<Failure>;

// Every output of a run, written together once all are made: the files
// each to a temporary first, and none in place until all are written, so
// that a run that fails anywhere leaves every earlier file as it was. "-"
// is standard output, written last; one output at most takes it.
class Outputs {
  public:
    // failure: the message when path cannot be written. writer is for
    // tests that make a file's writing fail part-way.
    void add(std::string path, std::string bytes, std::string failure, RawWriter writer = {});
    Outcome write(std::ostream& out) const;

  private:
    struct Output {
        std::string path;
        std::string bytes;
        std::string failure;
        RawWriter writer;
    };
    std::vector<Output> outputs_;
};

// The map of a classing, which only the program linked with the map code
// (morvik-classify-map) can draw. make reads the boundaries and draws the
// map, so that a refused boundary file or key ends the run before anything
// is written; exports then adds the export files to the run's outputs.
class MapMaker {
  public:
    virtual ~MapMaker() = default;
    // Lines for the user (the join report) go to err.
    virtual Outcome make(const AppState& s, const MapOptions& m, std::ostream& err) = 0;
    virtual Outcome exports(const MapOptions& m, Outputs& outputs) = 0;
    // The attributes of a layer of a boundary file (--layer), as a table.
    virtual TableRead attributes(const std::string& path, const std::string& layername);
};

// Reads the data file (or in), classes it and writes the chosen form to out
// or to the -o file, and the map when asked and maker is given; messages go
// to err. args are without the program's own name. writer is for tests that
// make the -o file's writing fail part-way.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, const RawWriter& writer = {}, MapMaker* maker = nullptr);

// The same with the arguments already read.
int run(const Parsed& parsed, std::istream& in, std::ostream& out, std::ostream& err,
        const RawWriter& writer = {}, MapMaker* maker = nullptr);

} // namespace morvik::cli
