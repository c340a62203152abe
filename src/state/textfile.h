#pragma once
// Text files, opened, used and closed within one call: the core's only
// file-system calls.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace morvik {

enum class ReadStatus { Ok, CannotOpen, TooLarge };
struct FileContent {
    ReadStatus status = ReadStatus::CannotOpen;
    std::string bytes;
    std::string reason{}; // CannotOpen: why, in the system's words
};

// The whole content of a regular file. CannotOpen covers a missing file, a
// folder, no permission and a read error.
FileContent readtextfile(const std::string& path, std::size_t maxbytes);

// The first n characters of a UTF-8 text file, line ends counted; what the
// file holds when shorter; nullopt when it cannot be read.
std::optional<std::string> readfirstchars(const std::string& path, std::size_t n);

// Writes bytes to path in one step: a temporary file in the same folder is
// written, flushed and moved over the target, so a failure at any point
// leaves an earlier file at path untouched and no temporary file behind.
// A symbolic link stays and the file it names is replaced, in that file's
// folder. The replaced file's owner and group (where this process may set
// them), mode, access control list and other extended attributes carry
// over. Refused, and left as they are: anything but a regular file (a
// folder, a device, a FIFO, a socket), a file this process may not write,
// a file with more than one hard link, and a link that someone else planted
// in a shared sticky folder such as /tmp.
// The writer is the system's write(2) unless a test injects a failing one.
using RawWriter = std::function<long(int fd, const char* data, std::size_t size)>;
bool writefileatomic(const std::string& path, std::string_view bytes, const RawWriter& writer = {});

} // namespace morvik
