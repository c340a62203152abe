#include "output/results.h"

#include "casename.h"
#include "filetest.h"
#include "sample.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/fs.h>
#include <map>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvik {
namespace {

namespace fs = std::filesystem;

// Sets or clears the immutable attribute, which holds even against root.
bool setimmutable(const fs::path& p, bool on) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

mode_t modeof(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 07777;
}

class SaveTest : public TempFolderTest {
  protected:
    void TearDown() override {
        for (const auto& p : locked) {
            setimmutable(p, false);
            fs::permissions(p, fs::perms::owner_all, fs::perm_options::add);
        }
        TempFolderTest::TearDown();
    }

  public:
    fs::path earlierfile(const fs::path& p, mode_t mode) {
        std::ofstream(p, std::ios::binary) << "earlier\r\n";
        ::chmod(p.c_str(), mode);
        return p;
    }

    // Makes p unwritable for this process, root included where the file
    // system allows; false when p can still be written.
    bool makereadonly(const fs::path& p) {
        const bool folder = fs::is_directory(p);
        ::chmod(p.c_str(), folder ? 0555 : 0444);
        locked.push_back(p);
        if (::geteuid() == 0) setimmutable(p, true);
        if (folder) {
            const fs::path probe = p / "probe";
            const int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
            if (fd < 0) return true;
            ::close(fd);
            ::unlink(probe.c_str());
            return false;
        }
        const int fd = ::open(p.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0) return true;
        ::close(fd);
        return false;
    }

    // Every entry under dir with its kind, mode and bytes.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> tree;
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            std::string what = std::to_string(modeof(e.path()));
            if (e.is_directory()) {
                what += " folder";
            } else {
                std::ifstream in(e.path(), std::ios::binary);
                what += " " + std::string(std::istreambuf_iterator<char>(in), {});
            }
            tree[fs::relative(e.path(), dir)] = what;
        }
        return tree;
    }

    std::vector<fs::path> locked;
};

TEST_F(SaveTest, WritesTheFileAndReplacesAnEarlierOneKeepingItsMode) {
    AppState s = sampleclassing();
    const fs::path target = earlierfile(dir / "out.csv", 0640);
    const SaveOutcome first = saveresults(s, target);
    EXPECT_EQ(first.status, SaveStatus::Saved);
    EXPECT_EQ(first.message, "");
    s.title = "Second";
    ASSERT_EQ(saveresults(s, target).status, SaveStatus::Saved);
    EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{
                              {"out.csv", std::to_string(0640) + " " + resultsfile(s)}}));
}

TEST_F(SaveTest, EmptyPathAsksForOne) {
    const SaveOutcome o = saveresults(sampleclassing(), "");
    EXPECT_EQ(o.status, SaveStatus::EmptyPath);
    EXPECT_EQ(o.message, "Please enter the correct file path and name.");
}

struct FailCase {
    std::string name;
    // Lays out the folder and gives the path to save to; empty when this
    // system cannot arrange the case.
    std::string (*prepare)(SaveTest& fx);
    bool diskfull = false; // the writing fails after part of the file
};

class SaveFailure : public SaveTest, public testing::WithParamInterface<FailCase> {};

TEST_P(SaveFailure, ReportsAndLeavesEverythingAsItWas) {
    const FailCase& c = GetParam();
    const std::string target = c.prepare(*this);
    if (target.empty()) {
        GTEST_SKIP() << "this process can write to a read-only file or folder here "
                        "(root without the immutable attribute)";
    }
    DiskFull disk;
    const auto before = snapshot();
    const SaveOutcome o =
        saveresults(sampleclassing(), target, c.diskfull ? disk.writer() : RawWriter{});
    EXPECT_EQ(o.status, SaveStatus::CannotSave);
    EXPECT_EQ(o.message, "Problem saving data.  Please fix it.");
    EXPECT_EQ(snapshot(), before);
    if (c.diskfull) {
        EXPECT_EQ(disk.calls, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Save, SaveFailure,
                         testing::Values(FailCase{"MissingFolder",
                                                  [](SaveTest& fx) -> std::string {
                                                      const fs::path& d = fx.dir;
                                                      fx.earlierfile(d / "out.csv", 0644);
                                                      return d / "missing" / "out.csv";
                                                  }},
                                         FailCase{"ReadOnlyFolder",
                                                  [](SaveTest& fx) -> std::string {
                                                      const fs::path& d = fx.dir;
                                                      fs::create_directory(d / "ro");
                                                      fx.earlierfile(d / "ro" / "out.csv", 0640);
                                                      return fx.makereadonly(d / "ro")
                                                                 ? d / "ro" / "out.csv"
                                                                 : "";
                                                  }},
                                         FailCase{"ReadOnlyFile",
                                                  [](SaveTest& fx) -> std::string {
                                                      const fs::path& d = fx.dir;
                                                      const fs::path p =
                                                          fx.earlierfile(d / "out.csv", 0444);
                                                      return fx.makereadonly(p) ? p : "";
                                                  }},
                                         FailCase{"PathIsAFolder",
                                                  [](SaveTest& fx) -> std::string {
                                                      const fs::path& d = fx.dir;
                                                      fs::create_directory(d / "sub");
                                                      fx.earlierfile(d / "sub" / "out.csv", 0644);
                                                      return d / "sub";
                                                  }},
                                         FailCase{"FolderWithoutFileName",
                                                  [](SaveTest& fx) -> std::string {
                                                      const fs::path& d = fx.dir;
                                                      fx.earlierfile(d / "out.csv", 0644);
                                                      return d.string() + "/";
                                                  }},
                                         FailCase{"WritingFailsPartWay",
                                                  [](SaveTest& fx) -> std::string {
                                                      const fs::path& d = fx.dir;
                                                      return fx.earlierfile(d / "out.csv", 0604);
                                                  },
                                                  true}),
                         CaseName{});

} // namespace
} // namespace morvik
