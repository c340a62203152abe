#pragma once
// Text files, opened, used and closed within one call: the core's only
// file-system calls.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Files written together, each as writefileatomic writes one, and none in
// place until every one is written: a failure leaves every earlier file as
// it was. A command's output may also go to a FIFO or a character device
// (/dev/null, /dev/stdout, a pipe): that is written where it stands, opened
// without truncating it and without waiting for a reader, so that a FIFO no
// one reads is refused at once. Links lead to a FIFO or a device by the
// same rule as to a file; a block device is refused.
class FileBatch {
  public:
    FileBatch() = default;
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;
    ~FileBatch(); // a batch not committed leaves no temporary behind

    // Writes the bytes to a temporary beside path's file, or opens the FIFO
    // or device it names. False when that fails; the batch is as before.
    bool add(const std::string& path, std::string_view bytes, const RawWriter& writer = {});

    // Writes the FIFOs and devices, then moves every temporary into place.
    // The position, in the order added, of the first that failed, with what
    // came before it written; nullopt when all are written.
    std::optional<std::size_t> commit();

  private:
    struct Entry {
        std::string temp;   // empty for a FIFO or device
        std::string target; // the file temp replaces
        int stream = -1;    // the open FIFO or device
        std::string bytes;  // a stream's, written at commit
        RawWriter writer;
    };
    std::vector<Entry> entries_;
};

} // namespace morvik
