// Start-up against a bare Qt window: runs the yardstick (morvik_barewindow)
// and the program in alternating pairs, each until its first window is shown
// (MORVIK_EXIT_WHEN_SHOWN), on the offscreen platform unless QT_QPA_PLATFORM
// names another (under Xvfb: xvfb-run -a env QT_QPA_PLATFORM=xcb ...),
// and prints each one's median processor time (user + system) and peak
// resident memory, and their ratios.
// Usage: morvik_startup BAREWINDOW PROGRAM [PAIRS, 15 by default]

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Run {
    double cpu = 0;  // seconds
    double peak = 0; // MiB
};

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// One start of the program, to its first shown window; false when it did not
// end by itself within a minute or ended with an error.
bool runonce(const char* program, Run& out) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        alarm(60); // kept across exec: a program that never exits is ended
        // Only the figures are of interest, not what Qt says on the way.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage use{};
    if (wait4(pid, &status, 0, &use) != pid) return false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    out.cpu = seconds(use.ru_utime) + seconds(use.ru_stime);
    out.peak = static_cast<double>(use.ru_maxrss) / 1024; // ru_maxrss is in KiB
    return true;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Series {
    std::vector<double> cpu, peak;
    void add(const Run& r) {
        cpu.push_back(r.cpu);
        peak.push_back(r.peak);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s BAREWINDOW PROGRAM [PAIRS]\n", argv[0]);
        return 2;
    }
    const int pairs = argc == 4 ? std::atoi(argv[3]) : 15;
    if (pairs < 1) {
        std::fprintf(stderr, "PAIRS must be a positive number\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("MORVIK_EXIT_WHEN_SHOWN", "1", 1);
    Series bare, program;
    for (int i = 0; i < pairs; ++i) {
        Run b, p;
        if (!runonce(argv[1], b) || !runonce(argv[2], p)) {
            std::fprintf(stderr, "run %d did not end by itself once shown\n", i + 1);
            return 1;
        }
        bare.add(b);
        program.add(p);
    }
    const double bc = median(bare.cpu), pc = median(program.cpu);
    const double bm = median(bare.peak), pm = median(program.peak);
    std::printf("medians of %d alternating pairs\n", pairs);
    std::printf("%-12s %10s %12s\n", "", "cpu (ms)", "peak (MiB)");
    std::printf("%-12s %10.1f %12.1f\n", "bare window", bc * 1000, bm);
    std::printf("%-12s %10.1f %12.1f\n", "program", pc * 1000, pm);
    std::printf("%-12s %9.2fx %11.2fx\n", "ratio", pc / bc, pm / bm);
    return 0;
}
