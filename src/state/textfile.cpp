#include "state/textfile.h"

#include "state/utf8.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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

mode_t newfilemode(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The rename would replace a read-only file whose contents could not be
// overwritten in place; such a file counts as one that cannot be opened.
bool mayreplace(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

std::string folderof(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

FileContent readtextfile(const std::string& path, std::size_t maxbytes) {
    FileContent content;
    // Non-blocking, so that a pipe chosen by mistake is refused instead of
    // waiting forever for a writer; regular files read as usual.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return content;
    FdCloser closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return content;
    std::vector<char> buf(1 << 16);
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {ReadStatus::CannotOpen, {}};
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
    if (path.empty() || path.back() == '/' || !mayreplace(path)) return false;
    const std::string folder = folderof(path);
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok =
        writeall(fd, bytes, writer) && ::fchmod(fd, newfilemode(path)) == 0 && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk only with the folder's entry.
    const int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd >= 0) {
        ::fsync(dirfd);
        ::close(dirfd);
    }
    return true;
}

} // namespace morvik
