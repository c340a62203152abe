#include "state/textfile.h"

#include "state/utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace morvik {

namespace {

// Closes a descriptor when the scope ends.
struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

bool writeall(int fd, std::string_view bytes, const RawWriter& writer) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const long n = writer ? writer(fd, p, left) : static_cast<long>(::write(fd, p, left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string folderof(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string joinpath(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// A save target once symbolic links are followed: the file to replace, or
// the name a new file will take.
struct Target {
    std::string path;
    bool exists = false;
    struct stat st {};
    // path is a link that only the kernel can follow: /proc's links to open
    // files (as /dev/stdout leads to) read "pipe:[123]", not a path.
    bool kernellink = false;
};

std::optional<std::string> linktext(const std::string& link) {
    std::string text(4096, '\0');
    const ssize_t n = ::readlink(link.c_str(), text.data(), text.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= text.size()) return std::nullopt;
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// A link that someone else planted in a shared sticky folder such as /tmp
// is not followed, as the kernel's protected_symlinks rule has it for open(2):
// otherwise root saving to /tmp/x could replace any file that x names.
bool mayfollow(const std::string& link, const struct stat& st) {
    if (st.st_uid == ::geteuid()) return true;
    struct stat folder {};
    if (::stat(folderof(link).c_str(), &folder) != 0) return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || folder.st_uid == st.st_uid;
}

// Follows symbolic links as open(2) would, so that the file they name is
// replaced in its own folder and the links stay links.
std::optional<Target> findtarget(std::string path) {
    constexpr int maxlinks = 40; // the kernel's own limit
    std::string lastlink;
    for (int hop = 0; hop <= maxlinks; ++hop) {
        Target t{path};
        if (::lstat(path.c_str(), &t.st) != 0) {
            if (errno != ENOENT) return std::nullopt;
            Target viakernel{lastlink, true, {}, true};
            if (!lastlink.empty() && ::stat(lastlink.c_str(), &viakernel.st) == 0) return viakernel;
            return t;
        }
        t.exists = true;
        if (!S_ISLNK(t.st.st_mode)) return t;
        const std::optional<std::string> link = linktext(path);
        if (!link || !mayfollow(path, t.st)) return std::nullopt;
        lastlink = path;
        path = link->front() == '/' ? *link : joinpath(folderof(path), *link);
    }
    return std::nullopt;
}

// Only a regular file is replaced: a device, a FIFO or a socket is left as
// it is. A read-only file could not be overwritten in place, so the rename
// must not replace it either. A file with other hard links is refused too:
// writing it in place could not be all or nothing, and a rename would part
// this name from the others without a word.
bool mayreplace(const Target& t) {
    if (!t.exists) return true;
    if (t.kernellink || !S_ISREG(t.st.st_mode) || t.st.st_nlink != 1) return false;
    return ::faccessat(AT_FDCWD, t.path.c_str(), W_OK, AT_EACCESS) == 0;
}

mode_t newfilemode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The owner and group stay where the writer may set them. When the group
// cannot stay, it gets no more than others have, so that the writer's own
// group gains nothing.
mode_t keepowner(int fd, const struct stat& st) {
    const mode_t mode = st.st_mode & 07777;
    if (::fchown(fd, st.st_uid, st.st_gid) == 0 ||
        ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) == 0)
        return mode;
    return (mode & ~mode_t{070}) | ((mode & 07) << 3);
}

// The access control list is kept as an extended attribute.
constexpr const char* ACL_ATTR = "system.posix_acl_access";

// The names of a file's extended attributes; none where the file system
// has no such attributes.
std::optional<std::vector<std::string>> attrnames(const std::string& path) {
    const ssize_t size = ::llistxattr(path.c_str(), nullptr, 0);
    if (size < 0 && errno == ENOTSUP) return std::vector<std::string>{};
    if (size < 0) return std::nullopt;
    std::string list(static_cast<std::size_t>(size), '\0');
    const ssize_t n = ::llistxattr(path.c_str(), list.data(), list.size());
    if (n < 0) return std::nullopt;
    list.resize(static_cast<std::size_t>(n));
    std::vector<std::string> names;
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = std::min(list.find('\0', at), list.size());
        names.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

// An attribute that the writer may not set (a trusted or security one, for
// anyone but root) is left behind, as the owner is. The ACL never is: its
// mask is the mode's group bits, which could then grant the group more.
bool copyattr(const std::string& from, const std::string& name, int fd) {
    const ssize_t size = ::lgetxattr(from.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) return false;
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t n = ::lgetxattr(from.c_str(), name.c_str(), value.data(), value.size());
    if (n < 0) return false;
    if (::fsetxattr(fd, name.c_str(), value.data(), static_cast<std::size_t>(n), 0) == 0)
        return true;
    return name != ACL_ATTR && (errno == EPERM || errno == EACCES);
}

bool copyattrs(const std::string& from, int fd) {
    const std::optional<std::vector<std::string>> names = attrnames(from);
    if (!names) return false;
    for (const std::string& name : *names)
        if (!copyattr(from, name, fd)) return false;
    // An ACL that the folder's default gave the new file would grant what
    // the replaced file did not.
    const bool hadacl = std::find(names->begin(), names->end(), ACL_ATTR) != names->end();
    return hadacl || ::fremovexattr(fd, ACL_ATTR) == 0 || errno == ENODATA || errno == ENOTSUP;
}

// Gives the new file what the replaced one had: owner, group, mode and
// every extended attribute; a new name gets the usual mode.
bool keepattributes(int fd, const Target& t) {
    if (!t.exists) return ::fchmod(fd, newfilemode()) == 0;
    const mode_t mode = keepowner(fd, t.st); // before chmod, as chown clears set-id bits
    return ::fchmod(fd, mode) == 0 && copyattrs(t.path, fd);
}

// The rename itself reaches the disk only with the folder's entry.
void syncfolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes the bytes to a new temporary file beside the target, with the
// target's attributes: the name of the temporary, or nullopt with nothing
// left behind.
std::optional<std::string> writetemporary(const Target& target, std::string_view bytes,
                                          const RawWriter& writer) {
    // A short name of its own, so that a name near the 255-byte limit saves.
    std::string temp = joinpath(folderof(target.path), ".morvik-XXXXXX");
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    bool ok = writeall(fd, bytes, writer) && keepattributes(fd, target) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(temp.c_str());
        return std::nullopt;
    }
    return temp;
}

bool replacewith(const std::string& temp, const std::string& target) {
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    syncfolder(folderof(target));
    return true;
}

bool isstream(const struct stat& st) {
    return S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode);
}

// Opens a FIFO or a character device for writing where it stands: never
// truncated, and never waited on, since a FIFO with no reader fails at once
// (ENXIO) instead. What is opened must be what the links led to, so that a
// node swapped in since is not written.
int openstream(const Target& t) {
    const int nofollow = t.kernellink ? 0 : O_NOFOLLOW;
    const int fd = ::open(t.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | nofollow);
    if (fd < 0) return -1;
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !isstream(st) || st.st_dev != t.st.st_dev ||
        st.st_ino != t.st.st_ino || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

FileContent cannotread(int error) {
    return {ReadStatus::CannotOpen, {}, std::strerror(error)};
}

} // namespace

FileContent readtextfile(const std::string& path, std::size_t maxbytes) {
    FileContent content;
    // Non-blocking, so that a pipe chosen by mistake is refused instead of
    // waiting forever for a writer; regular files read as usual.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return cannotread(errno);
    FdCloser closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return cannotread(errno);
    if (S_ISDIR(st.st_mode)) return cannotread(EISDIR);
    if (!S_ISREG(st.st_mode)) return {ReadStatus::CannotOpen, {}, "not a regular file"};
    std::vector<char> buf(1 << 16);
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return cannotread(errno);
        if (n == 0) break;
        if (content.bytes.size() + static_cast<std::size_t>(n) > maxbytes)
            return {ReadStatus::TooLarge, {}};
        content.bytes.append(buf.data(), static_cast<std::size_t>(n));
    }
    content.status = ReadStatus::Ok;
    return content;
}

std::optional<std::string> readfirstchars(const std::string& path, std::size_t n) {
    constexpr std::size_t helplimit = 1 << 20; // help texts are a few hundred characters
    FileContent file = readtextfile(path, helplimit);
    if (file.status != ReadStatus::Ok) return std::nullopt;
    if (!isvalidutf8(file.bytes)) file.bytes = cp1252toutf8(file.bytes);
    return std::string(utf8prefix(file.bytes, n));
}

bool writefileatomic(const std::string& path, std::string_view bytes, const RawWriter& writer) {
    if (path.empty() || path.back() == '/') return false;
    const std::optional<Target> target = findtarget(path);
    if (!target || !mayreplace(*target)) return false;
    const std::optional<std::string> temp = writetemporary(*target, bytes, writer);
    return temp && replacewith(*temp, target->path);
}

FileBatch::~FileBatch() {
    for (const Entry& e : entries_) {
        if (!e.temp.empty()) ::unlink(e.temp.c_str());
        if (e.stream >= 0) ::close(e.stream);
    }
}

bool FileBatch::add(const std::string& path, std::string_view bytes, const RawWriter& writer) {
    if (path.empty() || path.back() == '/') return false;
    const std::optional<Target> target = findtarget(path);
    if (!target) return false;
    if (target->exists && isstream(target->st)) {
        const int fd = openstream(*target);
        if (fd < 0) return false;
        entries_.push_back({{}, target->path, fd, std::string(bytes), writer});
        return true;
    }
    if (!mayreplace(*target)) return false;
    std::optional<std::string> temp = writetemporary(*target, bytes, writer);
    if (!temp) return false;
    entries_.push_back({std::move(*temp), target->path, -1, {}, {}});
    return true;
}

std::optional<std::size_t> FileBatch::commit() {
    std::optional<std::size_t> failed;
    for (std::size_t i = 0; i < entries_.size() && !failed; ++i) {
        Entry& e = entries_[i];
        if (e.stream < 0) continue;
        bool ok = writeall(e.stream, e.bytes, e.writer);
        ok = (::close(e.stream) == 0) && ok;
        e.stream = -1;
        if (!ok) failed = i;
    }
    for (std::size_t i = 0; i < entries_.size() && !failed; ++i) {
        Entry& e = entries_[i];
        if (e.temp.empty()) continue;
        if (!replacewith(e.temp, e.target)) failed = i;
        e.temp.clear();
    }
    return failed;
}

} // namespace morvik
