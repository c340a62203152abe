// Any typed text: valparse gives a finite number, and what strform shows of
// it reads back to the same text.
#include "state/numforms.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double v = morvik::valparse(text);
    if (!std::isfinite(v)) std::abort();
    const std::string shown = morvik::strform(v);
    if (morvik::strform(morvik::valparse(shown)) != shown) std::abort();
    (void)morvik::printform(v);
    return 0;
}
