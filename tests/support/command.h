#pragma once
// A command line run through the shell, as a user or a script runs the
// program.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace morvik {

struct CommandRun {
    int code = -1; // -1 when it did not end by exiting
    std::string out;
};

// Its standard output, whatever redirections the line itself makes.
inline CommandRun runcommand(const std::string& line) {
    CommandRun result;
    FILE* pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr) return result;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
        result.out.append(buf, n);
    const int status = ::pclose(pipe);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace morvik
