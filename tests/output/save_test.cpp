/*
 * Exercises writing the results file to disk with saveresults: a first save and a replacement that
 * keeps the earlier file's mode, an empty path, failures, and targets that are not plain files.
 * The SaveTest fixture, built on a temporary-folder fixture, records every entry under its folder
 * with its mode and contents. That lets a failed or refused save be compared with the state before
 * it. makereadonly records each path it locks so that TearDown can unlock it before the folder is
 * removed. Cases this system cannot set up, mostly for lack of root, are skipped rather than
 * failed.
 */
#include "output/results.h"

#include "casename.h"
#include "filetest.h"
#include "sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <linux/fs.h>
#include <map>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace morvik {
namespace {

namespace fs = std::filesystem;

// Sets or clears the immutable attribute, which holds even against root.
bool setimmutable(const fs::path& p, bool on) {
    // O_NONBLOCK keeps the open from waiting if the path is a FIFO; read-only access is enough for
    // the flag ioctls and also works on folders.
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    // The current flags are read first so that only the immutable bit changes.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    // False when the open or either ioctl fails, for example without the privilege to change the
    // attribute or on a file system without it.
    return ok;
}

mode_t modeof(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    // lstat describes a symbolic link itself, so a link shows 0777 on Linux; if lstat fails, the
    // zeroed struct gives 0.
    return st.st_mode & 07777;
}

class SaveTest : public TempFolderTest {
  protected:
    void TearDown() override {
        // The immutable bit is cleared first because an immutable entry refuses chmod, and both
        // steps must come before the base teardown removes the folder.
        for (const auto& p : locked) {
            setimmutable(p, false);
            fs::permissions(p, fs::perms::owner_all, fs::perm_options::add);
        }
        TempFolderTest::TearDown();
    }

  public:
    fs::path earlierfile(const fs::path& p, mode_t mode) {
        // The temporary stream closes at the end of the statement, so chmod sets the exact mode on
        // the finished file instead of leaving it to the umask.
        std::ofstream(p, std::ios::binary) << "earlier\r\n";
        ::chmod(p.c_str(), mode);
        return p;
    }

    // Makes p unwritable for this process, root included where the file
    // system allows; false when p can still be written.
    bool makereadonly(const fs::path& p) {
        const bool folder = fs::is_directory(p);
        ::chmod(p.c_str(), folder ? 0555 : 0444);
        // The path is recorded before any check, so TearDown unlocks it even when the case is
        // skipped.
        locked.push_back(p);
        // Permission bits do not stop root, so root also sets the immutable attribute.
        if (::geteuid() == 0) setimmutable(p, true);
        if (folder) {
            const fs::path probe = p / "probe";
            // The probe uses O_EXCL to create a new file; if that succeeds it is removed again, so
            // the folder is left as it was.
            const int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
            if (fd < 0) return true;
            ::close(fd);
            ::unlink(probe.c_str());
            return false;
        }
        // Opening for writing without O_TRUNC tests writability and leaves the earlier contents
        // intact.
        const int fd = ::open(p.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0) return true;
        ::close(fd);
        return false;
    }

    // Every entry under dir with its mode and its bytes, or its kind when it
    // is not a regular file (without opening it: a FIFO would block).
    std::map<std::string, std::string> snapshot() const {
        // The keys are paths relative to dir in a sorted map, so two snapshots compare equal
        // whatever the iteration order; modes are written in decimal, with 0640 as 416.
        std::map<std::string, std::string> tree;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            tree[e.path().lexically_relative(dir)] =
                std::to_string(modeof(e.path())) + " " + what(e);
        return tree;
    }
    static std::string what(const fs::directory_entry& e) {
        // symlink_status classifies the entry itself, so a link is recorded by its stored target
        // rather than by what it points to.
        switch (e.symlink_status().type()) {
        case fs::file_type::directory:
            return "folder";
        case fs::file_type::symlink:
            return "-> " + fs::read_symlink(e.path()).string();
        case fs::file_type::fifo:
            return "fifo";
        case fs::file_type::socket:
            return "socket";
        case fs::file_type::character:
            return "device";
        default:
            break;
        }
        // Regular files, and any kind not listed above, are read whole.
        std::ifstream in(e.path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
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
    // A single entry with mode 0640 shows that the mode was kept, that no leftover file sits
    // beside the target, and that the second title was written.
    EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{
                              {"out.csv", std::to_string(0640) + " " + resultsfile(s)}}));
}

TEST_F(SaveTest, EmptyPathAsksForOne) {
    const SaveOutcome o = saveresults(sampleclassing(), "");
    // An empty path gets its own status, distinct from CannotSave, and a prompt asking for a path.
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
    // A DiskFull writer is passed only when the case asks for the write to fail part way;
    // otherwise the default RawWriter is used.
    DiskFull disk;
    // The snapshot is taken after prepare, so the comparison shows only what the save changed.
    const auto before = snapshot();
    const SaveOutcome o =
        saveresults(sampleclassing(), target, c.diskfull ? disk.writer() : RawWriter{});
    EXPECT_EQ(o.status, SaveStatus::CannotSave);
    EXPECT_EQ(o.message, "Problem saving data.  Please fix it.");
    // A failed save must leave no partial or extra file and must not touch the earlier file.
    EXPECT_EQ(snapshot(), before);
    if (c.diskfull) {
        // The case expects exactly two calls to the failing writer.
        EXPECT_EQ(disk.calls, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Save, SaveFailure,
                         testing::Values(FailCase{"MissingFolder",
                                                  [](SaveTest& fx) -> std::string {
                                                      const fs::path& d = fx.dir;
                                                      // The earlier file beside the missing folder must
                                                      // survive, and the folder must not be created.
                                                      fx.earlierfile(d / "out.csv", 0644);
                                                      return d / "missing" / "out.csv";
                                                  }},
                                         FailCase{"ReadOnlyFolder",
                                                  [](SaveTest& fx) -> std::string {
                                                      const fs::path& d = fx.dir;
                                                      fs::create_directory(d / "ro");
                                                      fx.earlierfile(d / "ro" / "out.csv", 0640);
                                                      // Empty when the folder is still writable, which
                                                      // makes the test skip.
                                                      return fx.makereadonly(d / "ro")
                                                                 ? d / "ro" / "out.csv"
                                                                 : "";
                                                  }},
                                         FailCase{"ReadOnlyFile",
                                                  [](SaveTest& fx) -> std::string {
                                                      const fs::path& d = fx.dir;
                                                      const fs::path p =
                                                          fx.earlierfile(d / "out.csv", 0444);
                                                      // The folder itself stays writable, yet the save of
                                                      // the read-only file must still be refused.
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
                                                      // A trailing slash leaves no file name to write to.
                                                      return d.string() + "/";
                                                  }},
                                         FailCase{"WritingFailsPartWay",
                                                  [](SaveTest& fx) -> std::string {
                                                      const fs::path& d = fx.dir;
                                                      // The mode 0604 is unusual, so any change to it
                                                      // shows up in the snapshot.
                                                      return fx.earlierfile(d / "out.csv", 0604);
                                                  },
                                                  true}),
                         CaseName{});

std::string attr(const fs::path& p, const char* name) {
    // When the attribute is missing or longer than 256 bytes, lgetxattr returns −1 and the result
    // is empty; lgetxattr does not follow links.
    std::string value(256, '\0');
    const ssize_t n = ::lgetxattr(p.c_str(), name, value.data(), value.size());
    value.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return value;
}

struct Owner {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    std::string acl;
    std::string note;
    bool operator==(const Owner&) const = default;
    // The ACL is binary, so only its size is printed.
    friend void PrintTo(const Owner& o, std::ostream* os) {
        *os << o.uid << ":" << o.gid << " " << std::oct << o.mode << std::dec
            << " acl=" << o.acl.size() << " bytes note=" << o.note;
    }
};

Owner ownerof(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    // The access ACL is stored as the system.posix_acl_access attribute, so comparing its bytes
    // compares the ACL.
    return {st.st_uid, st.st_gid, st.st_mode & 07777, attr(p, "system.posix_acl_access"),
            attr(p, "user.note")};
}

// What lies at the path to save to decides whether the save goes ahead and
// what the new file keeps of the old one.
struct TargetCase;

class SaveTarget : public SaveTest, public testing::WithParamInterface<TargetCase> {
  public:
    std::string expected() const { return resultsfile(sampleclassing()); }
    // Saves as nobody in a child process; root writes the file it replaces.
    SaveStatus saveasnobody(const std::string& target) const;

    std::string skipwhy; // set by a case this system cannot arrange
    Owner kept;          // the owner and attributes a case set up
};

struct TargetCase {
    std::string name;
    // Lays out the folder and gives the path to save to.
    std::string (*prepare)(SaveTarget& fx);
    // When true the save must report Saved; otherwise it must report CannotSave and change
    // nothing.
    bool saved;
    // What must hold afterwards; a refused save must also leave the folder as it was.
    void (*expect)(SaveTarget& fx, const fs::path& target) = nullptr;
    bool asnobody = false;
};

SaveStatus SaveTarget::saveasnobody(const std::string& target) const {
    constexpr uid_t nobody = 65534;
    // The privileges are dropped in a child process so that the test process keeps its own.
    const pid_t child = ::fork();
    if (child == 0) {
        // Groups are dropped before the uid, because after setuid the process can no longer change
        // them.
        const bool dropped =
            ::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0;
        ::_exit(dropped ? static_cast<int>(saveresults(sampleclassing(), target).status) : 99);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // 99 also stands for a child that did not exit normally; only the low eight bits of the exit
    // code arrive here.
    return static_cast<SaveStatus>(WIFEXITED(status) ? WEXITSTATUS(status) : 99);
}

// A node in the test folder with the numbers of a device in /dev, so that
// a wrong save cannot harm the real one.
std::string devicecopy(SaveTarget& fx, const char* device) {
    struct stat st {};
    const fs::path node = fx.dir / "out.csv";
    // mknod for a character device needs privilege, so a failure sets skipwhy instead of failing
    // the test.
    if (::stat(device, &st) != 0 || ::mknod(node.c_str(), S_IFCHR | 0666, st.st_rdev) != 0)
        fx.skipwhy = std::string("cannot make a device node like ") + device + " (needs root)";
    return node;
}

INSTANTIATE_TEST_SUITE_P(
    Save, SaveTarget,
    testing::Values(
        TargetCase{"DeviceNodeLikeDevNull",
                   [](SaveTarget& fx) { return devicecopy(fx, "/dev/null"); }, false},
        TargetCase{"DeviceNodeLikeDevFull",
                   [](SaveTarget& fx) { return devicecopy(fx, "/dev/full"); }, false},
        TargetCase{"Fifo",
                   [](SaveTarget& fx) -> std::string {
                       // The FIFO has no reader, so an open for writing would block; the save must
                       // refuse it.
                       const fs::path p = fx.dir / "out.csv";
                       ::mkfifo(p.c_str(), 0644);
                       return p;
                   },
                   false},
        TargetCase{"Socket",
                   [](SaveTarget& fx) -> std::string {
                       const fs::path p = fx.dir / "out.csv";
                       sockaddr_un addr{};
                       addr.sun_family = AF_UNIX;
                       // addr is zeroed and at most size − 1 bytes are copied, so sun_path stays
                       // NUL-terminated.
                       p.string().copy(addr.sun_path, sizeof addr.sun_path - 1);
                       const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                       if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
                           fx.skipwhy = "cannot bind a socket in the test folder";
                       ::close(fd);
                       // The socket file stays at the path after the descriptor is closed.
                       return p;
                   },
                   false},
        TargetCase{"HardLinkedFile",
                   [](SaveTarget& fx) -> std::string {
                       const fs::path p = fx.earlierfile(fx.dir / "out.csv", 0644);
                       // A second name for the same file: the save is refused, and both names must
                       // still refer to one file.
                       fs::create_hard_link(p, fx.dir / "other-name.csv");
                       return p;
                   },
                   false,
                   [](SaveTarget& fx, const fs::path& target) {
                       EXPECT_TRUE(fs::equivalent(target, fx.dir / "other-name.csv"));
                   }},
        TargetCase{"LinkPlantedInSharedFolder",
                   [](SaveTarget& fx) -> std::string {
                       // Root saving to /tmp/out.csv that nobody made point at a file.
                       const fs::path shared = fx.dir / "shared";
                       // Mode 01777 makes the folder world-writable with the sticky bit, as shared
                       // temporary folders are.
                       fs::create_directory(shared);
                       ::chmod(shared.c_str(), 01777);
                       fx.earlierfile(fx.dir / "victim.csv", 0644);
                       fs::create_symlink("../victim.csv", shared / "out.csv");
                       // lchown gives the link itself, not victim.csv, to uid 65534, so the link
                       // belongs to a user other than root.
                       if (::geteuid() != 0 ||
                           ::lchown((shared / "out.csv").c_str(), 65534, 65534) != 0)
                           fx.skipwhy = "planting a link as another user needs root";
                       return shared / "out.csv";
                   },
                   false},
        TargetCase{"SymbolicLink",
                   [](SaveTarget& fx) -> std::string {
                       fs::create_directory(fx.dir / "real");
                       fx.earlierfile(fx.dir / "real" / "out.csv", 0640);
                       fs::create_symlink("real/out.csv", fx.dir / "out.csv");
                       return fx.dir / "out.csv";
                   },
                   true,
                   [](SaveTarget& fx, const fs::path&) {
                       // The link stays a link with mode 0777, and the real file gets the new
                       // contents while keeping its mode 0640.
                       EXPECT_EQ(fx.snapshot(),
                                 (std::map<std::string, std::string>{
                                     {"out.csv", std::to_string(0777) + " -> real/out.csv"},
                                     {"real", std::to_string(0755) + " folder"},
                                     {"real/out.csv", std::to_string(0640) + " " + fx.expected()},
                                 }));
                   }},
        TargetCase{"LinkToAFileNotYetThere",
                   [](SaveTarget& fx) -> std::string {
                       fs::create_directory(fx.dir / "real");
                       fs::create_symlink("real/new.csv", fx.dir / "out.csv");
                       return fx.dir / "out.csv";
                   },
                   true,
                   [](SaveTarget& fx, const fs::path& target) {
                       EXPECT_TRUE(fs::is_symlink(target));
                       // substr(4) drops the decimal mode and its blank: three digits for any mode
                       // from 0144 to 01747, such as 420 for 0644.
                       EXPECT_EQ(fx.snapshot().at("real/new.csv").substr(4), fx.expected());
                   }},
        TargetCase{"OwnerAclAndAttributesKept",
                   [](SaveTarget& fx) -> std::string {
                       const fs::path p = fx.earlierfile(fx.dir / "out.csv", 0640);
                       // As root the file is also given to uid 65534, so the owner to be kept
                       // differs from the one saving.
                       if (::geteuid() == 0) ::chown(p.c_str(), 65534, 65534);
                       // The group itself may not read, though the mask shows rw in the mode.
                       const std::string acl = "setfacl -m u:daemon:rw,g::- '" + p.string() + "'";
                       if (std::system(acl.c_str()) != 0)
                           fx.skipwhy = "setfacl failed: no ACL support here";
                       ::setxattr(p.c_str(), "user.note", "census", 6, 0);
                       // Recorded after every change, so the check covers owner, group, mode, ACL
                       // and note together.
                       fx.kept = ownerof(p);
                       return p;
                   },
                   true,
                   [](SaveTarget& fx, const fs::path& target) {
                       EXPECT_EQ(ownerof(target), fx.kept);
                       EXPECT_EQ(fx.snapshot().size(), 1u);
                       EXPECT_EQ(fx.snapshot().at("out.csv").substr(4), fx.expected());
                   }},
        TargetCase{"GroupTheWriterMayNotSetGivesNoMoreThanOthers",
                   [](SaveTarget& fx) -> std::string {
                       // skipwhy only marks the case; the skip happens after prepare returns.
                       if (::geteuid() != 0) fx.skipwhy = "saving as another user needs root";
                       ::chmod(fx.dir.c_str(), 0777);
                       // Created by root with mode 0662 in a folder any user may write to.
                       return fx.earlierfile(fx.dir / "out.csv", 0662);
                   },
                   true,
                   [](SaveTarget& fx, const fs::path& target) {
                       struct stat st {};
                       ::stat(target.c_str(), &st);
                       EXPECT_EQ(st.st_uid, 65534u);
                       EXPECT_NE(st.st_gid, 0u);
                       // The group bits fall to the others' bits, so 0662 becomes 0622, because
                       // the file now belongs to a group other than gid 0.
                       EXPECT_EQ(st.st_mode & 07777, 0622u);
                       EXPECT_EQ(fx.snapshot().size(), 1u);
                   },
                   true},
        TargetCase{"NameOf255Bytes",
                   [](SaveTarget& fx) -> std::string {
                       // 251 n's plus .csv make a 255-byte name, the longest that most Linux file
                       // systems accept.
                       return fx.earlierfile(fx.dir / (std::string(251, 'n') + ".csv"), 0640);
                   },
                   true,
                   [](SaveTarget& fx, const fs::path& target) {
                       EXPECT_EQ(fx.snapshot(), (std::map<std::string, std::string>{
                                                    {target.filename(),
                                                     std::to_string(0640) + " " + fx.expected()}}));
                   }}),
    CaseName{});

TEST_P(SaveTarget, SavesOrRefusesAsTheTargetAllows) {
    const TargetCase& c = GetParam();
    const std::string target = c.prepare(*this);
    // The check comes after prepare, because that is where cases set skipwhy.
    if (!skipwhy.empty()) GTEST_SKIP() << skipwhy;
    const auto before = snapshot();
    SaveOutcome o;
    if (c.asnobody) {
        // Only the status comes back from the child, so message keeps its default.
        o.status = saveasnobody(target);
    } else {
        o = saveresults(sampleclassing(), target);
    }
    if (c.saved) {
        EXPECT_EQ(o.status, SaveStatus::Saved);
    } else {
        EXPECT_EQ(o.status, SaveStatus::CannotSave);
        EXPECT_EQ(o.message, "Problem saving data.  Please fix it.");
        EXPECT_EQ(snapshot(), before);
    }
    if (c.expect) c.expect(*this, target);
}

} // namespace
} // namespace morvik
