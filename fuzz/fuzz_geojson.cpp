// Arbitrary bytes as a GeoJSON boundary file, read as the program reads one:
// the reader either refuses it with a message or gives drawable features
// whose rows stand in the layer's attribute table.
#include "boundary_check.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    morvik::fuzz::checkboundary({{".geojson", bytes}});
    return 0;
}
