// morvik-classify's run() on a data file of 1000 records: the import, the
// classing and the output that the program does between start and exit.

#include "cli/run.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace morvik::cli {
namespace {

// 1000 named, rounded lognormal values, written once per benchmark program.
const std::string& datafile() {
    // The lambda runs only on the first call, so the file is written once and every later call
    // returns the same path.
    static const std::string path = [] {
        // The process id in the name keeps two benchmark programs running at once from writing the
        // same file.
        const auto p = std::filesystem::temp_directory_path() /
                       ("morvik-cli-bench-" + std::to_string(::getpid()) + ".txt");
        std::mt19937_64 rng(2026);
        std::lognormal_distribution<double> draw(8, 1.5);
        // Binary mode writes the "\r\n" line ends byte for byte on every platform.
        std::ofstream out(p, std::ios::binary);
        for (int i = 1; i <= 1000; ++i)
            out << "Place number " << i << ", " << std::round(draw(rng)) << "\r\n";
        return p.string();
    }();
    return path;
}

const std::vector<std::string> METHODS{"equal", "quantiles", "stdev", "minvar"};
const std::vector<std::string> FORMATS{"results", "json"};

void BM_Run(benchmark::State& state) {
    const std::string& method = METHODS[static_cast<std::size_t>(state.range(0))];
    const std::string& format = FORMATS[static_cast<std::size_t>(state.range(1))];
    // The arguments are built once, so the loop times only run().
    const std::vector<std::string> args{datafile(), "-k", "15", "-m", method, "-f", format};
    for (auto _ : state) {
        // Fresh streams on each pass keep the output from piling up across iterations.
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        // A nonzero exit marks the benchmark failed, with run()'s error text as the reason.
        if (run(args, in, out, err) != 0) state.SkipWithError(err.str().c_str());
        benchmark::DoNotOptimize(out.str().data());
    }
    state.SetLabel(method + " k=15, " + format);
}
BENCHMARK(BM_Run)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->ArgNames({"method", "format"})
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace morvik::cli

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // If no benchmark ran, this call first writes the file, then removes it.
    std::filesystem::remove(morvik::cli::datafile());
}
