/*
 * Lets GDAL reach only one file and its shapefile sidecars, through a plugin file system
 * registered under a prefix unique to this copy of the code, and turns reading into progress
 * reports that can cancel the load. Constructing a GuardedRead makes it the current read on its
 * thread. GDAL then opens its gdalpath(), and the callbacks below strip the prefix back to the
 * real path, ask the current read whether that name is allowed, and read with pread. Each read of
 * the main file tells the read how far it has come. preparegdal runs from the GuardedRead
 * constructor, so the file system exists before any open, and each open handle keeps a pointer to
 * the read that opened it.
 */
#include "boundaries/guard.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <ogr_srs_api.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace morvik {

namespace {

// Calls to the caller's progress function are spaced at least this far apart; reports in between
// only raise reached_.
constexpr std::chrono::milliseconds REPORTEVERY{20};

// The read under way on this thread: the file system opens nothing without one.
thread_local GuardedRead* current = nullptr;

// The file system's prefix, one for each copy of this reader in the process
// (the module and a program that links the reader in both use one GDAL), each
// with its own `current`. Kept for good: GDAL keeps the pointer.
const std::string& prefix() {
    // Its address differs between copies of this code, so the number made from it keeps their
    // prefixes apart.
    static const char mark = 0;
    static const std::string p =
        "/vsimorvik" + std::to_string(reinterpret_cast<std::uintptr_t>(&mark)) + "/";
    return p;
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// "PG:", "WFS:", "https:", "GPKG:": a scheme or a driver's prefix.
bool hasscheme(const std::string& path) {
    const std::size_t colon = path.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    return std::isalpha(static_cast<unsigned char>(path[0])) &&
           std::all_of(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(colon),
                       [](unsigned char c) {
                           return std::isalnum(c) || c == '+' || c == '-' || c == '.' || c == '_';
                       });
}

// position is where the next pread starts, because the descriptor's own offset is never moved; end
// is set by a short read and cleared by any seek; main marks the file itself, whose reads report
// progress.
struct Handle {
    int fd;
    GuardedRead* read;
    bool main;
    std::uint64_t position = 0;
    bool end = false;
};

// GDAL hands the file system the name after its prefix.
std::string realname(const char* name) {
    // The prefix ends in "/" and gdalpath drops file_'s leading "/", so adding it back gives the
    // absolute path that allows() compares.
    return std::string("/") + name;
}

int statfile(void*, const char* name, VSIStatBufL* buf, int) {
    const GuardedRead* read = current;
    const std::string real = realname(name);
    // With no GuardedRead on this thread, or a name it does not allow, the file appears not to
    // exist.
    if (read == nullptr || !read->allows(real)) return -1;
    return ::stat64(real.c_str(), buf);
}

void* openfile(void*, const char* name, const char* access) {
    GuardedRead* read = current;
    const std::string real = realname(name);
    // Any access mode containing w, a or + is refused, so GDAL can only read.
    if (read == nullptr || !read->allows(real) || std::strpbrk(access, "wa+") != nullptr)
        return nullptr;
    // Not blocking, so that a FIFO in the file's place cannot hang the open.
    const int fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st {};
    // The check runs on the opened descriptor, so the file checked is the file read; a folder or
    // device is closed and refused.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return new Handle{fd, read, read->ismain(real)};
}

vsi_l_offset tellfile(void* h) {
    return static_cast<Handle*>(h)->position;
}

int seekfile(void* h, vsi_l_offset offset, int whence) {
    auto* handle = static_cast<Handle*>(h);
    handle->end = false;
    if (whence == SEEK_SET) {
        handle->position = offset;
    } else if (whence == SEEK_CUR) {
        handle->position += offset;
    } else {
        struct stat st {};
        if (::fstat(handle->fd, &st) != 0) return -1;
        // SEEK_END counts from the size the descriptor reports at this moment.
        handle->position = static_cast<std::uint64_t>(st.st_size) + offset;
    }
    return 0;
}

size_t readfile(void* h, void* buffer, size_t size, size_t count) {
    auto* handle = static_cast<Handle*>(h);
    if (size == 0 || count == 0) return 0;
    const std::size_t wanted = size * count;
    std::size_t got = 0;
    // Once the read is cancelled the loop stops, so GDAL gets a short count and the end flag,
    // which ends its parse.
    while (got < wanted && !handle->read->cancelled()) {
        const ssize_t n = ::pread(handle->fd, static_cast<char*>(buffer) + got, wanted - got,
                                  static_cast<off_t>(handle->position + got));
        // An interrupted call is retried; zero (end of file) or any other error stops the loop.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    handle->position += got;
    if (got < wanted) handle->end = true;
    if (handle->main) handle->read->readto(handle->position);
    // Only whole items are counted: 3 items of 4 bytes with 10 bytes read returns 2, although
    // position has moved by 10.
    return got / size;
}

int eoffile(void* h) {
    return static_cast<Handle*>(h)->end ? 1 : 0;
}

int closefile(void* h) {
    auto* handle = static_cast<Handle*>(h);
    const int status = ::close(handle->fd);
    delete handle;
    return status;
}

void installfilesystem() {
    VSIFilesystemPluginCallbacksStruct* cb = VSIAllocFilesystemPluginCallbacksStruct();
    cb->stat = statfile;
    cb->open = openfile;
    cb->tell = tellfile;
    cb->seek = seekfile;
    cb->read = readfile;
    cb->eof = eoffile;
    cb->close = closefile;
    VSIInstallPluginHandler(prefix().c_str(), cb); // copies the callbacks
    VSIFreeFilesystemPluginCallbacksStruct(cb);
}

// Options that keep GDAL from fetching anything: no schema of a GML file
// downloaded, no xlink followed, no PROJ grid fetched, and the curl file
// system unusable (its paths are refused before GDAL sees them anyway).
void offline() {
    CPLSetConfigOption("GML_DOWNLOAD_WFS_SCHEMA", "NO");
    CPLSetConfigOption("GML_SKIP_RESOLVE_ELEMS", "ALL");
    CPLSetConfigOption("CPL_VSIL_CURL_ALLOWED_FILENAME", "/nonexistent/none");
    CPLSetConfigOption("GDAL_HTTP_MAX_RETRY", "0");
    CPLSetConfigOption("GDAL_HTTP_TIMEOUT", "1");
    CPLSetConfigOption("GDAL_HTTP_CONNECTTIMEOUT", "1");
    CPLSetConfigOption("GDAL_DISABLE_READDIR_ON_OPEN", "TRUE");
    OSRSetPROJEnableNetwork(FALSE);
}

} // namespace

std::string refusedpath(const std::string& path) {
    const std::string why = "\"" + path + "\" is not a boundary file: ";
    if (path.rfind("/vsi", 0) == 0) return why + "GDAL's virtual file paths are not read.";
    if (hasscheme(path)) return why + "URLs and connection strings are not read.";
    struct stat st {};
    // stat follows links, so a link to a plain file is accepted; a missing path gets the system's
    // own reason.
    if (::stat(path.c_str(), &st) != 0)
        return "GDAL cannot open \"" + path + "\" as a boundary file: " +
               std::error_code(errno, std::generic_category()).message() + ".";
    if (!S_ISREG(st.st_mode)) return why + "it is not a plain file.";
    return "";
}

void preparegdal() {
    static std::once_flag once;
    // call_once makes concurrent first reads wait for a single setup instead of registering the
    // file system twice.
    std::call_once(once, [] {
        GDALAllRegister();
        offline();
        installfilesystem();
    });
}

const char* const* alloweddrivers() {
    static const std::array<const char*, BOUNDARY_DRIVERS.size() + 1> list = [] {
        // l{} leaves every slot null, so the extra last slot ends the list as GDALOpenEx requires.
        std::array<const char*, BOUNDARY_DRIVERS.size() + 1> l{};
        std::copy(BOUNDARY_DRIVERS.begin(), BOUNDARY_DRIVERS.end(), l.begin());
        return l;
    }();
    return list.data();
}

QuietGdal::QuietGdal() {
    CPLPushErrorHandler(CPLQuietErrorHandler);
    // Clearing the last error means a later CPLGetLastErrorMsg reports only what GDAL said while
    // this guard lived.
    CPLErrorReset();
}

QuietGdal::~QuietGdal() {
    CPLPopErrorHandler();
}

GDALDatasetUniquePtr openboundary(const GuardedRead& read) {
    // A GML file's schema is looked for in the file itself, so that neither
    // the schema it names nor a .gfs beside it is read, and none is written.
    CPLStringList options;
    options.SetNameValue("XSD", read.gdalpath().c_str());
    options.SetNameValue("WRITE_GFS", "NO");
    return GDALDatasetUniquePtr(GDALDataset::Open(read.gdalpath().c_str(),
                                                  GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                                  alloweddrivers(), options.List(), nullptr));
}

std::string cannotopen(const std::string& path, const GuardedRead& read) {
    std::string reason = CPLGetLastErrorMsg();
    // Each occurrence of gdalpath in GDAL's message becomes the user's path, and the search
    // resumes just past the inserted text.
    for (std::size_t at = reason.find(read.gdalpath()); at != std::string::npos;
         at = reason.find(read.gdalpath(), at + path.size()))
        reason.replace(at, read.gdalpath().size(), path);
    return "GDAL cannot open \"" + path + "\" as a boundary file" +
           (reason.empty() ? "." : ": " + reason);
}

OGRLayer* layerof(GDALDataset& ds, const std::string& path, std::size_t index, std::string& error) {
    if (index < static_cast<std::size_t>(ds.GetLayerCount()))
        return ds.GetLayer(static_cast<int>(index));
    // index counts from 0 and the message from 1: index 2 on a two-layer file gives "has no layer
    // 3."
    error = "The file \"" + path + "\" has no layer " + std::to_string(index + 1) + ".";
    return nullptr;
}

GuardedRead::GuardedRead(const std::string& path, const LoadProgress& progress)
    : progress_(progress), outer_(current) {
    preparegdal();
    std::error_code err;
    file_ = std::filesystem::absolute(path, err).lexically_normal().string();
    const std::size_t dot = file_.find_last_of("./");
    // The path is cut only at a dot after the last slash: "/d/a.shp" gives "/d/a", while "/d.x/a"
    // is kept whole.
    stem_ = dot != std::string::npos && file_[dot] == '.' ? file_.substr(0, dot) : file_;
    gdalpath_ = prefix() + (file_.empty() ? "" : file_.substr(1));
    size_ = std::filesystem::file_size(file_, err);
    // An unknown size stays 0, and readto then reports nothing.
    if (err) size_ = 0;
    current = this;
}

GuardedRead::~GuardedRead() {
    current = outer_;
}

bool GuardedRead::allows(const std::string& name) const {
    if (name == file_) return true;
    // Only the stem plus a four-character suffix can pass, compared without case: "/d/a.DBF"
    // passes, while "/d/a.shp.xml" and "/e/a.dbf" do not.
    if (name.size() != stem_.size() + 4 || name.compare(0, stem_.size(), stem_) != 0) return false;
    const std::string ext = lowered(name.substr(stem_.size()));
    return ext == ".shx" || ext == ".dbf" || ext == ".prj" || ext == ".cpg";
}

void GuardedRead::stage(double from, double to) {
    from_ = from;
    to_ = to;
    report(0);
}

bool GuardedRead::report(double done) {
    if (cancelled()) return false;
    if (!progress_) return true;
    // reached_ never goes back: in stage(0.5, 1), done 0.4 gives 0.7, and a later 0.2 leaves it at
    // 0.7.
    reached_ = std::max(reached_, from_ + (to_ - from_) * std::clamp(done, 0.0, 1.0));
    const auto now = std::chrono::steady_clock::now();
    if (now - told_ < REPORTEVERY) return true;
    told_ = now;
    // A false answer cancels the load, and readfile then stops at its next loop.
    if (!progress_(reached_)) cancelled_ = true;
    return !cancelled();
}

void GuardedRead::readto(std::uint64_t offset) {
    if (size_ > 0) report(static_cast<double>(offset) / static_cast<double>(size_));
}

} // namespace morvik
