#pragma once
// What the file tests share: a fresh folder for every test, and a writer
// that fails part-way as a full disk does.

#include "state/textfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace morvik {

class TempFolderTest : public testing::Test {
  protected:
    void SetUp() override {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir = std::filesystem::temp_directory_path() /
              ("morvik-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

  public:
    std::filesystem::path dir;
};

// Writes half of what it is first given, then fails with ENOSPC; counts the
// calls so a test can tell that the write was really tried twice.
struct DiskFull {
    int calls = 0;
    RawWriter writer() {
        return [this](int, const char*, std::size_t size) -> long {
            if (calls++ == 0) return static_cast<long>(size / 2);
            errno = ENOSPC;
            return -1;
        };
    }
};

} // namespace morvik
