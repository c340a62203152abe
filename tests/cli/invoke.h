#pragma once
// Runs morvik-classify in-process, and classes a file the way the windows do,
// for the tests to compare the two.

#include "classing/classing.h"
#include "cli/run.h"
#include "import/importer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace morvik::cli {

struct Ran {
    int code = -1;
    std::string out;
    std::string err;
};

inline Ran invoke(const std::vector<std::string>& args, const std::string& input = {},
                  const RawWriter& writer = {}, MapMaker* maker = nullptr) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int code = run(args, in, out, err, writer, maker);
    return {code, out.str(), err.str()};
}

inline std::string sample(const std::string& file) {
    return std::string(MORVIK_SAMPLES) + "/" + file;
}

inline std::string testdata(const std::string& file) {
    return std::string(MORVIK_TESTDATA) + "/" + file;
}

// The road through the windows: import, number pick, method pick, OK (or the
// limits window's OK with the given limits). Fails the test on a refusal.
inline std::unique_ptr<AppState> classinwindows(const std::string& path, const std::string& title,
                                                int k, int method,
                                                const std::vector<double>& limits = {}) {
    auto s = std::make_unique<AppState>();
    const ImportResult imported = importfile(*s, path, title);
    EXPECT_EQ(imported.status, ImportStatus::Success) << imported.message;
    newclasstable(*s, k);
    s->method = static_cast<std::int16_t>(method);
    s->methodname = std::string(METHODNAMES[static_cast<std::size_t>(method - 1)]);
    for (std::size_t i = 0; i + 1 < limits.size(); i += 2) {
        s->classlow[i / 2 + 1] = limits[i];
        s->classhigh[i / 2 + 1] = limits[i + 1];
    }
    const ClassingResult classed = computelimits(*s);
    EXPECT_TRUE(classed.done) << classed.message;
    assignclasses(*s);
    return s;
}

// A fresh folder for one test, removed after it.
class TempFolder : public testing::Test {
  protected:
    void SetUp() override {
        std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : test)
            if (c == '/') c = '-';
        dir = std::filesystem::temp_directory_path() /
              ("morvik-cli-" + std::to_string(::getpid()) + "-" + test);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    static std::string slurp(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            names.push_back(e.path().filename());
        return names;
    }

    std::filesystem::path dir;
};

} // namespace morvik::cli
