#pragma once
// What the boundary fuzz targets check of one file read through the reader.

#include "boundaries/boundaries.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace morvik::fuzz {

// Writes each (suffix, bytes) beside the others under one private name, then
// lists, loads and reads the attributes of the first file's first layer.
inline void checkboundary(const std::vector<std::pair<std::string, std::string_view>>& files) {
    // A private folder, removed when the run ends.
    static const struct Folder {
        std::string path;
        Folder() {
            char name[] = "/tmp/morvik-fuzz-XXXXXX";
            if (::mkdtemp(name) == nullptr) std::abort();
            path = name;
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        Folder(const Folder&) = delete;
        Folder& operator=(const Folder&) = delete;
    } folder;
    const std::string stem = folder.path + "/layer";
    for (const auto& [suffix, bytes] : files) {
        std::ofstream out(stem + suffix, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string path = stem + files.front().first;

    const LayerList list = listlayers(path);
    if (list.error.empty() == list.layers.empty()) std::abort();

    const LoadResult r = loadlayer(path, 0);
    const TableRead t = readattributes(path, 0);
    if (!r.error.empty()) {
        if (!r.layer.features.empty() || !r.layer.fields.empty()) std::abort();
        return;
    }
    if (r.layer.features.empty() || !t.error.empty()) std::abort();
    const auto finite = [](const BoundingBox& b) {
        return !b.empty && std::isfinite(b.xmin) && std::isfinite(b.ymin) &&
               std::isfinite(b.xmax) && std::isfinite(b.ymax);
    };
    if (!finite(r.layer.box)) std::abort();
    std::size_t last = 0;
    for (std::size_t i = 0; i < r.layer.features.size(); ++i) {
        const BoundaryFeature& f = r.layer.features[i];
        if (!finite(f.box) || f.row >= t.table.rows() || (i > 0 && f.row <= last)) std::abort();
        last = f.row;
    }
    for (const TextColumn& c : r.layer.fields)
        if (c.texts.size() != r.layer.features.size()) std::abort();
}

} // namespace morvik::fuzz
