// Arbitrary bytes as a data file: the reader either refuses the file with a
// message or accepts 1..32,767 records with values of magnitudes it can class
// and valid UTF-8 names.
#include "import/importer.h"
#include "state/utf8.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const morvik::ParseResult r = morvik::parsedatafile(bytes);
    if (!r.error.empty()) {
        if (!r.records.empty()) std::abort();
        return 0;
    }
    if (r.records.empty() || r.records.size() > morvik::MAXOBS) std::abort();
    for (const morvik::Record& rec : r.records) {
        const double magnitude = std::fabs(rec.value);
        if (magnitude != 0 &&
            !(magnitude >= morvik::MINMAGNITUDE && magnitude <= morvik::MAXMAGNITUDE))
            std::abort();
        const std::string name = morvik::fitname(rec.name);
        if (!morvik::isvalidutf8(name) || morvik::utf8length(name) != morvik::NAMELEN) std::abort();
    }
    return 0;
}
