/*
 * Exercises the file layer in a fresh temporary folder for each test. It covers readtextfile's
 * size limit and refusals, readfirstchars counting by characters, and writefileatomic, which
 * replaces a file but leaves the old one and its mode in place when it fails. It also covers
 * FileBatch, which stages several files and puts them in place only on commit. After each write,
 * entries checks that no temporary file was left in the folder. Failing writes go through
 * DiskFull's writer, which writes half of what it is given and then fails.
 */
#include "state/textfile.h"

#include "filetest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace morvik {
namespace {

namespace fs = std::filesystem;

class TextFileTest : public TempFolderTest {
  protected:
    // Reads in binary, so CR LF pairs come back byte for byte.
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Every file in the folder: a failed write must leave no temporary behind.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename());
        return names;
    }
};

TEST_F(TextFileTest, ReadsWholeFileAndRefusesFolders) {
    std::ofstream(dir / "a.txt", std::ios::binary) << "x\r\ny";
    EXPECT_EQ(readtextfile(dir / "a.txt", 100).bytes, "x\r\ny");
    // The limit of 2 bytes is below the file's 4 bytes, so the status is TooLarge.
    EXPECT_EQ(readtextfile(dir / "a.txt", 2).status, ReadStatus::TooLarge);
    // A folder and a missing path are both refused with CannotOpen.
    EXPECT_EQ(readtextfile(dir.string(), 100).status, ReadStatus::CannotOpen);
    EXPECT_EQ(readtextfile(dir / "missing", 100).status, ReadStatus::CannotOpen);
    // A pipe has no writer: refused at once rather than waited on.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(readtextfile(dir / "pipe", 100).status, ReadStatus::CannotOpen);
}

TEST_F(TextFileTest, FirstCharsCountsCharactersAndLineEnds) {
    std::ofstream(dir / "h.txt", std::ios::binary) << "\xC3\xA9t\xC3\xA9\r\nabc";
    // The four characters are a two-byte letter, "t", another two-byte letter and the CR; the
    // count stops before the LF, so a CR LF pair counts as two characters.
    EXPECT_EQ(readfirstchars(dir / "h.txt", 4), "\xC3\xA9t\xC3\xA9\r");
    EXPECT_EQ(readfirstchars(dir / "h.txt", 100), "\xC3\xA9t\xC3\xA9\r\nabc");
    EXPECT_FALSE(readfirstchars(dir / "none.txt", 4).has_value());
}

TEST_F(TextFileTest, ReplacesFileKeepingItsPermissions) {
    const auto target = dir / "out.csv";
    std::ofstream(target) << "old";
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(writefileatomic(target, "new\r\n"));
    EXPECT_EQ(slurp(target), "new\r\n");
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries(), std::vector<std::string>{"out.csv"});
}

TEST_F(TextFileTest, FailuresLeaveTheOldFileAndNoTemporary) {
    const auto target = dir / "out.csv";
    std::ofstream(target) << "old";
    ::chmod(target.c_str(), 0604);
    // Fails after writing part of the bytes, as a full disk does.
    DiskFull disk;
    EXPECT_FALSE(writefileatomic(target, "a longer new content", disk.writer()));
    // A call count of 2 shows that the writer was called again after the short first write, before
    // the failure was reported.
    EXPECT_EQ(disk.calls, 2);
    // A missing folder, the folder itself, a path ending in a slash and an empty path must each
    // fail without touching the target.
    EXPECT_FALSE(writefileatomic((dir / "nofolder" / "out.csv").string(), "x"));
    EXPECT_FALSE(writefileatomic(dir.string(), "x"));
    EXPECT_FALSE(writefileatomic(dir.string() + "/", "x"));
    EXPECT_FALSE(writefileatomic("", "x"));
    EXPECT_EQ(slurp(target), "old");
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    EXPECT_EQ(entries(), std::vector<std::string>{"out.csv"});
}

TEST_F(TextFileTest, BatchPutsNothingInPlaceUntilAllAreWritten) {
    std::ofstream(dir / "a.csv") << "old a";
    std::ofstream(dir / "b.svg") << "old b";
    {
        FileBatch batch;
        // Adding stages a file without replacing its target: a.csv still reads "old a" while the
        // batch lives.
        EXPECT_TRUE(batch.add(dir / "a.csv", "new a"));
        DiskFull disk;
        EXPECT_FALSE(batch.add(dir / "b.svg", "new b", disk.writer()));
        EXPECT_FALSE(batch.add(dir / "gone" / "c.pdf", "new c"));
        EXPECT_EQ(slurp(dir / "a.csv"), "old a");
    } // given up without a commit
    EXPECT_EQ(slurp(dir / "a.csv"), "old a");
    EXPECT_EQ(slurp(dir / "b.svg"), "old b");
    // Only the two old files remain, so what the abandoned batch staged was removed when it went
    // out of scope.
    EXPECT_EQ(entries().size(), 2u);

    FileBatch batch;
    EXPECT_TRUE(batch.add(dir / "a.csv", "new a"));
    EXPECT_TRUE(batch.add(dir / "c.pdf", "new c"));
    // /dev/null is taken as a target beside regular files.
    EXPECT_TRUE(batch.add("/dev/null", "to no one"));
    // commit returns an empty optional when every file was put in place.
    EXPECT_FALSE(batch.commit().has_value());
    EXPECT_EQ(slurp(dir / "a.csv"), "new a");
    EXPECT_EQ(slurp(dir / "c.pdf"), "new c");
    // Three entries, a.csv, b.svg and the new c.pdf, with no staged file left behind.
    EXPECT_EQ(entries().size(), 3u);
}

} // namespace
} // namespace morvik
