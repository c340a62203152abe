#pragma once
// The boundary reader built as a module of its own (morvik-boundaries.so),
// which the program loads when a boundary file is first opened rather than
// linking GDAL, and its hundred libraries, at every start. The module gives
// one C entry point; the program and the module are built together, so the
// types of boundaries.h pass between them as they are.

#include "boundaries/boundaries.h"

#include <cstddef>
#include <string>
#include <vector>

namespace morvik {

// Raised whenever the entry's functions or the types they take change, so
// that a module left over from another build is refused, not called.
inline constexpr int BOUNDARY_MODULE_VERSION = 3;

struct BoundaryEntry {
    int version = BOUNDARY_MODULE_VERSION;
    LayerList (*listlayers)(const std::string& path, const LoadProgress& progress) = nullptr;
    LoadResult (*loadlayer)(const std::string& path, std::size_t index,
                            const LoadProgress& progress) = nullptr;
    TableRead (*readattributes)(const std::string& path, std::size_t index) = nullptr;
    std::string (*layerpackage)(const std::string& source, std::size_t index,
                                const std::vector<FeatureClassing>& rows,
                                std::string& bytes) = nullptr;
};

// The name of the module's file and of its entry point.
inline constexpr const char* BOUNDARY_MODULE_FILE = "morvik-boundaries.so";
inline constexpr const char* BOUNDARY_ENTRY = "morvik_boundary_entry";

} // namespace morvik

extern "C" const morvik::BoundaryEntry* morvik_boundary_entry();
