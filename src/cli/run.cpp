/*
 * Runs one morvik-classify command from parsed Options: it reads the observations, classes them or
 * compares methods, and writes every output. run prints the help, version or usage text when
 * parsing finished early; otherwise classifyandwrite reads the data into an AppState, then
 * classifies, then drives the optional MapMaker, then queues the text output. Outputs gathers
 * every file and standard-output text, and writes them only at the end. Each step returns an
 * Outcome, and the first failure's exit code and message end the run.
 */
#include "cli/run.h"

#include "classing/classing.h"
#include "cli/formats.h"
#include "cli/options.h"
#include "import/importer.h"
#include "import/table.h"
#include "output/results.h"

#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>

namespace morvik::cli {

namespace {

// The whole of a stream, as importfile takes the whole of a file; the
// refusal when it is too large or cannot be read.
std::optional<ImportResult> readstream(std::istream& in, std::string& bytes) {
    // Reads in 64 KiB chunks. The size check comes after each append, so a refused stream may have
    // been read up to one chunk past MAXFILEBYTES.
    std::string chunk(1 << 16, '\0');
    // The last read usually fails at end of file after filling part of the chunk, and the gcount
    // test keeps that tail.
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > MAXFILEBYTES)
            return ImportResult{ImportStatus::Refused, std::string(IMPORT_TOO_LARGE)};
    }
    // Only bad() is a read error. Reaching end of file also sets failbit, and that is the normal
    // way out of the loop.
    if (in.bad()) return ImportResult{ImportStatus::CannotOpen, std::string(IMPORT_CANNOT_OPEN)};
    return std::nullopt;
}

ImportResult importstream(AppState& s, std::istream& in, const std::string& title) {
    std::string bytes;
    if (auto refused = readstream(in, bytes)) return *refused;
    return importtext(s, bytes, title);
}

// The rows left out go to err, the keys on one line.
Outcome readtable(AppState& s, const Options& o, std::istream& in, std::ostream& err,
                  MapMaker* maker) {
    TableRead read;
    if (!o.layer.empty()) {
        // Layers are read only through a MapMaker, so the plain program refuses --layer here.
        if (maker == nullptr) return Failure{EXIT_USAGE, std::string(LAYER_ELSEWHERE)};
        read = maker->attributes(o.layer, o.layername);
    } else if (o.table == "-") {
        std::string bytes;
        if (auto refused = readstream(in, bytes))
            return Failure{EXIT_UNREADABLE, "stdin: " + refused->message};
        read = parsetable(bytes, "stdin");
    } else {
        read = morvik::readtable(o.table);
    }
    if (!read.error.empty()) return Failure{EXIT_UNREADABLE, read.error};
    const TableImport imported = importtable(s, read.table, o.variable, o.title);
    if (!imported.done) return Failure{EXIT_UNREADABLE, imported.message};
    if (!imported.leftout.empty()) {
        // The keys of the rows left out follow one another on a single line, each passed through
        // csvtext.
        err << imported.message << "\nLeft out:";
        for (const std::string& key : imported.leftout)
            err << ' ' << csvtext(key);
        err << '\n';
    }
    return std::nullopt;
}

Outcome readdata(AppState& s, const Options& o, std::istream& in, std::ostream& err,
                 MapMaker* maker) {
    if (!o.table.empty() || !o.layer.empty()) return readtable(s, o, in, err, maker);
    const bool fromstdin = o.datafile == "-";
    const ImportResult r =
        fromstdin ? importstream(s, in, o.title) : importfile(s, o.datafile, o.title);
    if (r.status == ImportStatus::Success) return std::nullopt;
    // The windows' classic message names no cause; a command says the system's.
    const std::string& why = r.reason.empty() ? r.message : r.reason;
    return Failure{EXIT_UNREADABLE, (fromstdin ? "stdin" : o.datafile) + ": " + why};
}

// The classing window's number pick, method pick and OK; typed limits are
// checked as the limits window checks them.
Outcome classify(AppState& s, const Options& o) {
    const ClassingOutcome r =
        morvik::classify(s, {o.classes, static_cast<Method>(o.method), o.limits, true});
    if (r.done) return std::nullopt;
    // A non-zero reversedclass names the class the limits check refused, counting from 1.
    if (r.reversedclass != 0)
        return Failure{EXIT_REFUSED, "class " + std::to_string(r.reversedclass) + ": " + r.message};
    return Failure{EXIT_REFUSED, r.message};
}

// The classing's output (or the comparison) goes to the -o file or to
// standard output.
Outcome addoutput(Outputs& outputs, std::string text, const Options& o, const RawWriter& writer) {
    if (!o.outputgiven) {
        outputs.add("-", std::move(text), "stdout: " + std::string(SAVE_FAILED));
        return std::nullopt;
    }
    if (o.output.empty()) return Failure{EXIT_UNWRITABLE, std::string(SAVE_EMPTY_PATH)};
    outputs.add(o.output, std::move(text), o.output + ": " + std::string(SAVE_FAILED), writer);
    return std::nullopt;
}

Outcome classifyandwrite(const Options& o, std::istream& in, std::ostream& out, std::ostream& err,
                         const RawWriter& writer, MapMaker* maker) {
    // Checked before any data is read, so a plain build refuses --map without reading standard
    // input.
    if (o.map.wanted && maker == nullptr) return Failure{EXIT_USAGE, std::string(MAP_ELSEWHERE)};
    // About 60 KB; kept off the stack.
    auto state = std::make_unique<AppState>();
    if (Outcome failed = readdata(*state, o, in, err, maker)) return failed;
    Outputs outputs;
    if (o.compare) {
        if (Outcome failed =
                addoutput(outputs, compareoutput(compareclassings(*state), o.target), o, writer))
            return failed;
        return outputs.write(out);
    }
    // The comparison path returned above, so the classing, the map and render are reached only
    // without --compare.
    if (Outcome refused = classify(*state, o)) return refused;
    if (o.map.wanted) {
        if (Outcome refused = maker->make(*state, o.map, err)) return refused;
        // The map exports are queued before the text output. All of them are written only at
        // outputs.write, so a failure at this point leaves no file written.
        if (Outcome failed = maker->exports(o.map, outputs)) return failed;
    }
    if (Outcome failed = addoutput(outputs, render(*state, o.format), o, writer)) return failed;
    return outputs.write(out);
}

} // namespace

// Used by a MapMaker that does not override it. The error text makes readtable fail with
// EXIT_UNREADABLE.
TableRead MapMaker::attributes(const std::string& path, const std::string&) {
    return {{path, {}, {}}, path + ": " + std::string(LAYER_ELSEWHERE)};
}

void Outputs::add(std::string path, std::string bytes, std::string failure, RawWriter writer) {
    outputs_.push_back({std::move(path), std::move(bytes), std::move(failure), std::move(writer)});
}

Outcome Outputs::write(std::ostream& out) const {
    FileBatch files;
    std::vector<const Output*> added;
    for (const Output& o : outputs_) {
        if (o.path == "-") continue;
        // added keeps the same order as the files in the batch, so the index that commit returns
        // picks out the failed output's message.
        if (!files.add(o.path, o.bytes, o.writer)) return Failure{EXIT_UNWRITABLE, o.failure};
        added.push_back(&o);
    }
    // Every file is committed before anything goes to standard output, so a failed file stops the
    // stdout text from being printed.
    if (const std::optional<std::size_t> failed = files.commit())
        return Failure{EXIT_UNWRITABLE, added[*failed]->failure};
    for (const Output& o : outputs_) {
        if (o.path != "-") continue;
        out.write(o.bytes.data(), static_cast<std::streamsize>(o.bytes.size()));
        out.flush();
        if (!out) return Failure{EXIT_UNWRITABLE, o.failure};
    }
    return std::nullopt;
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, const RawWriter& writer, MapMaker* maker) {
    return run(parseargs(args), in, out, err, writer, maker);
}

int run(const Parsed& parsed, std::istream& in, std::ostream& out, std::ostream& err,
        const RawWriter& writer, MapMaker* maker) {
    if (parsed.finished) {
        (parsed.exitcode == EXIT_DONE ? out : err) << parsed.text;
        return parsed.exitcode;
    }
    const Outcome outcome = classifyandwrite(parsed.options, in, out, err, writer, maker);
    if (!outcome) return EXIT_DONE;
    err << PROGRAM << ": " << outcome->message << "\n";
    return outcome->exitcode;
}

} // namespace morvik::cli
