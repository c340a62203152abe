// Arbitrary bytes as a shapefile, read as the program reads one. The input
// holds the .shx and .dbf, each after its length (4 bytes, little-endian),
// then the .shp.
#include "boundary_check.h"

#include <cstdint>
#include <string_view>

namespace {

// The next part of the input after its length; what is left when shorter.
std::string_view part(std::string_view& rest) {
    if (rest.size() < 4) {
        const std::string_view all = rest;
        rest = {};
        return all;
    }
    std::size_t n = 0;
    for (int i = 3; i >= 0; --i)
        n = n * 256 + static_cast<unsigned char>(rest[static_cast<std::size_t>(i)]);
    rest.remove_prefix(4);
    const std::string_view out = rest.substr(0, n);
    rest.remove_prefix(out.size());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view shx = part(rest);
    const std::string_view dbf = part(rest);
    morvik::fuzz::checkboundary({{".shp", rest}, {".shx", shx}, {".dbf", dbf}});
    return 0;
}
