#pragma once
// How GDAL reaches the disk while a boundary file is read. Internal to the
// boundaries library.
//
// GDAL opens whatever a file names (a VRT's sources, a GML's schema, a URL)
// and picks a driver by content. So the reader refuses any path that is not
// a plain file, lets GDAL see the file only through a file system of its own
// that opens that file and its sidecars and nothing else, and stops reading
// there once a load is cancelled.

#include "boundaries/boundaries.h"

#include <gdal_priv.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace morvik {

// Why path cannot be read as a boundary file (a virtual path, a connection
// string or URL, a folder, a device), or "" when it is a plain file.
std::string refusedpath(const std::string& path);

// GDAL made ready once: the allowed drivers, no network, the file system.
void preparegdal();

// The allowed drivers, for GDALOpenEx.
const char* const* alloweddrivers();

// One read of one boundary file on this thread, as GDAL sees it at gdalpath().
class GuardedRead {
  public:
    GuardedRead(const std::string& path, const LoadProgress& progress);
    ~GuardedRead();
    GuardedRead(const GuardedRead&) = delete;
    GuardedRead& operator=(const GuardedRead&) = delete;

    const std::string& gdalpath() const { return gdalpath_; }

    // The next reports fill [from, to] of the whole load.
    void stage(double from, double to);
    // How far the current stage has come (0 to 1); false once cancelled.
    bool report(double done);
    bool cancelled() const { return cancelled_.load(); }

    // The file system's side: whether GDAL may open this name, and where
    // reading has reached in the file itself.
    bool allows(const std::string& name) const;
    bool ismain(const std::string& name) const { return name == file_; }
    void readto(std::uint64_t offset);

  private:
    std::string file_; // absolute
    std::string stem_; // file_ without its extension
    std::string gdalpath_;
    std::uint64_t size_ = 0;
    LoadProgress progress_;
    double from_ = 0, to_ = 1, reached_ = 0;
    std::chrono::steady_clock::time_point told_{};
    std::atomic<bool> cancelled_{false};
    GuardedRead* outer_;
};

// Keeps GDAL's messages off the terminal while it lives; they come back to
// the user through the results instead.
class QuietGdal {
  public:
    QuietGdal();
    ~QuietGdal();
    QuietGdal(const QuietGdal&) = delete;
    QuietGdal& operator=(const QuietGdal&) = delete;
};

// The file of read opened by an allowed driver, or null.
GDALDatasetUniquePtr openboundary(const GuardedRead& read);

// Why path did not open, in GDAL's words where it gave some.
std::string cannotopen(const std::string& path, const GuardedRead& read);

// Layer index of ds, or null and why not in error.
OGRLayer* layerof(GDALDataset& ds, const std::string& path, std::size_t index, std::string& error);

} // namespace morvik
