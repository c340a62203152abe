/*
 * Folds the case of UTF-8 text so that join keys can be compared without regard to case. foldcase
 * decodes each code point, fold sends it by range to a Latin, Greek or Cyrillic folder, and each
 * folder maps a capital to its small letter by a fixed offset or, in alternating runs, through
 * pairfold and the Pairs tables.
 */
#include "map/join.h"

#include "state/utf8.h"

namespace morvik {

namespace {

bool inrange(char32_t c, char32_t lo, char32_t hi) {
    return c >= lo && c <= hi;
}

// A run of capitals and small letters side by side, the capital on the even
// (or odd) code point.
struct Pairs {
    char32_t lo, hi;
    bool evenupper;
};

constexpr Pairs LATINPAIRS[] = {{0x100, 0x12F, true},
                                {0x132, 0x137, true},
                                {0x139, 0x148, false},
                                {0x14A, 0x177, true},
                                {0x179, 0x17E, false}};
constexpr Pairs CYRILLICPAIRS[] = {
    {0x460, 0x481, true}, {0x48A, 0x4BF, true}, {0x4C1, 0x4CE, false}, {0x4D0, 0x4FF, true}};

// The capital sits on the parity evenupper names and its small letter on the next code point:
// U+0100 is even in a run with evenupper true, so it becomes U+0101, while U+0101 stays; in
// U+0139..U+0148 (evenupper false) odd U+0139 becomes U+013A.
template <std::size_t N> char32_t pairfold(char32_t c, const Pairs (&runs)[N]) {
    for (const Pairs& p : runs)
        if (inrange(c, p.lo, p.hi)) return ((c % 2 == 0) == p.evenupper) ? c + 1 : c;
    return c;
}

char32_t foldlatin(char32_t c) {
    if (inrange(c, U'A', U'Z')) return c + 0x20;
    if (c == 0xB5) return 0x3BC; // micro sign to Greek mu
    if (inrange(c, 0xC0, 0xDE) && c != 0xD7) return c + 0x20;
    if (c == 0x178) return 0xFF;
    if (c == 0x17F) return U's';
    return pairfold(c, LATINPAIRS);
}

char32_t foldgreek(char32_t c) {
    if (c == 0x386) return 0x3AC;
    if (inrange(c, 0x388, 0x38A)) return c + 0x25;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 0x3F;
    if (inrange(c, 0x391, 0x3AB) && c != 0x3A2) return c + 0x20;
    if (c == 0x3C2) return 0x3C3; // final sigma
    return c;
}

char32_t foldcyrillic(char32_t c) {
    if (inrange(c, 0x400, 0x40F)) return c + 0x50;
    if (inrange(c, 0x410, 0x42F)) return c + 0x20;
    if (c == 0x4C0) return 0x4CF;
    return pairfold(c, CYRILLICPAIRS);
}

// Code points from U+0180 to U+036F and above U+04FF reach no folder and stay as they are.
char32_t fold(char32_t c) {
    if (c < 0x180) return foldlatin(c);
    if (inrange(c, 0x370, 0x3FF)) return foldgreek(c);
    if (inrange(c, 0x400, 0x4FF)) return foldcyrillic(c);
    return c;
}

} // namespace

std::string foldcase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t len = decodeutf8(text, i, c);
        // A byte that does not start well-formed UTF-8 is copied unchanged and decoding resumes at
        // the next byte, so malformed input neither stops the loop nor loses bytes.
        if (len == 0) {
            out += text[i++];
            continue;
        }
        appendutf8(out, fold(c));
        i += len;
    }
    return out;
}

} // namespace morvik
