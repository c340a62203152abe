#include "state/utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace morvik {

namespace {

bool iscontinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Length of the well-formed sequence starting at text[i], or 0 if it is not one.
std::size_t sequencelength(std::string_view text, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) return 1;
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        if (b0 == 0xE0) lo = 0xA0; // no overlong forms
        if (b0 == 0xED) hi = 0x9F; // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (i + len > text.size()) return 0;
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    if (b1 < lo || b1 > hi) return 0;
    for (std::size_t j = 2; j < len; ++j)
        if (!iscontinuation(static_cast<unsigned char>(text[i + j]))) return 0;
    return len;
}

// The 16-bit unit at bytes[i], i + 1 < size.
char16_t utf16unit(std::string_view bytes, std::size_t i, bool bigendian) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char16_t>(bigendian ? (b0 << 8) | b1 : (b1 << 8) | b0);
}

bool ishighsurrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}

bool islowsurrogate(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// The code point of the well-formed sequence of len bytes at text[i].
char32_t decodeat(std::string_view text, std::size_t i, std::size_t len) {
    constexpr unsigned char LEADMASK[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t cp = static_cast<unsigned char>(text[i]) & LEADMASK[len];
    for (std::size_t j = 1; j < len; ++j)
        cp = (cp << 6) | (static_cast<unsigned char>(text[i + j]) & 0x3Fu);
    return cp;
}

// Where the code point that ends at byte end begins.
std::size_t startbefore(std::string_view text, std::size_t end) {
    std::size_t i = end - 1;
    while (i > 0 && iscontinuation(static_cast<unsigned char>(text[i])))
        --i;
    return i;
}

// Characters of the bidirectional class B: each ends a paragraph, and with
// it every isolate and embedding open in it.
bool isparagraphend(char32_t cp) {
    return cp == 0x0A || cp == 0x0D || (cp >= 0x1C && cp <= 0x1E) || cp == 0x85 || cp == 0x2029;
}

// User-perceived characters, by a small hand-made part of the Unicode rules
// for grapheme clusters. Everything below joins a code point to the one
// before it; every other pair is a boundary:
//  - combining marks (the general diacritical blocks, Cyrillic, Hebrew,
//    Arabic, Devanagari with its vowel signs, Thai, kana voicing marks),
//    variation selectors, emoji skin-tone modifiers, tag characters and the
//    zero-width joiner and non-joiner join whatever comes before them;
//  - after a zero-width joiner, a pictograph joins (emoji ZWJ sequences);
//  - regional indicators join in pairs (flags), counted from the start of
//    their run;
//  - Hangul jamo join into syllables: L before L, V, LV or LVT; V or LV
//    before V or T; T or LVT before T.
// A control character stands alone. Not covered: marks of the other Indic
// and South-East Asian scripts, prepended marks and some rarer pictographs;
// there a cut can still fall inside what a reader sees as one character.
enum class Kind { Other, Control, Extend, Joiner, Pictograph, Regional, L, V, T, LV, LVT };

struct Range {
    char32_t first, last;
};

constexpr Range EXTENDING[] = {
    {0x0300, 0x036F},   {0x0483, 0x0489},   {0x0591, 0x05BD},  {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5},   {0x05C7, 0x05C7},   {0x0610, 0x061A},  {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC},   {0x06DF, 0x06E4},   {0x06E7, 0x06E8},  {0x06EA, 0x06ED}, {0x0900, 0x0903},
    {0x093A, 0x093C},   {0x093E, 0x094F},   {0x0951, 0x0957},  {0x0962, 0x0963}, {0x0E31, 0x0E31},
    {0x0E34, 0x0E3A},   {0x0E47, 0x0E4E},   {0x1AB0, 0x1AFF},  {0x1DC0, 0x1DFF}, {0x200C, 0x200C},
    {0x20D0, 0x20FF},   {0x302A, 0x302F},   {0x3099, 0x309A},  {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
    {0x1F3FB, 0x1F3FF}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF}};

constexpr Range PICTOGRAPHS[] = {{0x00A9, 0x00A9}, {0x00AE, 0x00AE}, {0x203C, 0x203C},
                                 {0x2049, 0x2049}, {0x2122, 0x2122}, {0x2139, 0x2139},
                                 {0x2194, 0x21AA}, {0x231A, 0x23FF}, {0x25AA, 0x25FE},
                                 {0x2600, 0x27BF}, {0x2B05, 0x2B55}, {0x1F000, 0x1FAFF}};

template <std::size_t N> bool within(char32_t cp, const Range (&ranges)[N]) {
    for (const Range& r : ranges)
        if (cp >= r.first && cp <= r.last) return true;
    return false;
}

Kind hangulkind(char32_t cp) {
    if ((cp >= 0x1100 && cp <= 0x115F) || (cp >= 0xA960 && cp <= 0xA97C)) return Kind::L;
    if ((cp >= 0x1160 && cp <= 0x11A7) || (cp >= 0xD7B0 && cp <= 0xD7C6)) return Kind::V;
    if ((cp >= 0x11A8 && cp <= 0x11FF) || (cp >= 0xD7CB && cp <= 0xD7FB)) return Kind::T;
    if (cp >= 0xAC00 && cp <= 0xD7A3) return (cp - 0xAC00) % 28 == 0 ? Kind::LV : Kind::LVT;
    return Kind::Other;
}

Kind kindof(char32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029)
        return Kind::Control;
    if (cp == 0x200D) return Kind::Joiner;
    if (within(cp, EXTENDING)) return Kind::Extend;
    if (cp >= 0x1F1E6 && cp <= 0x1F1FF) return Kind::Regional;
    if (within(cp, PICTOGRAPHS)) return Kind::Pictograph;
    return hangulkind(cp);
}

// The kind of the code point that starts at text[i]; a malformed one is Other.
Kind kindat(std::string_view text, std::size_t i) {
    const std::size_t len = sequencelength(text, i);
    return len == 0 ? Kind::Other : kindof(decodeat(text, i, len));
}

// Whether b continues the user-perceived character that a belongs to;
// regionals counts the regional indicators of the run that ends with a.
bool joins(Kind a, Kind b, int regionals) {
    using enum Kind;
    if (a == Control || b == Control) return false;
    if (b == Extend || b == Joiner) return true;
    if (a == Joiner) return b == Pictograph;
    if (a == Regional && b == Regional) return regionals % 2 == 1;
    if (a == L) return b == L || b == V || b == LV || b == LVT;
    if (a == V || a == LV) return b == V || b == T;
    if (a == T || a == LVT) return b == T;
    return false;
}

// The regional indicators of the run that ends at byte end.
int regionalsbefore(std::string_view text, std::size_t end) {
    int n = 0;
    while (end > 0) {
        end = startbefore(text, end);
        if (kindat(text, end) != Kind::Regional) break;
        ++n;
    }
    return n;
}

// Windows-1252 bytes 0x80..0x9F; the five undefined ones map to their C1 controls.
constexpr std::array<char16_t, 32> CP1252HIGH = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

void appendutf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::size_t decodeutf8(std::string_view text, std::size_t i, char32_t& cp) {
    const std::size_t len = sequencelength(text, i);
    if (len > 0) cp = decodeat(text, i, len);
    return len;
}

bool isvalidutf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t len = sequencelength(bytes, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::size_t utf8length(std::string_view text) {
    std::size_t n = 0;
    for (char c : text)
        if (!iscontinuation(static_cast<unsigned char>(c))) ++n;
    return n;
}

std::string_view utf8prefix(std::string_view text, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (iscontinuation(static_cast<unsigned char>(text[i]))) continue;
        if (count == n) return text.substr(0, i);
        ++count;
    }
    return text;
}

std::string_view utf8cut(std::string_view text, std::size_t n) {
    const std::string_view prefix = utf8prefix(text, n);
    const std::size_t cut = prefix.size();
    if (cut == text.size() || cut == 0) return prefix;
    const std::size_t last = startbefore(text, cut);
    const int regionals = regionalsbefore(text, cut);
    if (!joins(kindat(text, last), kindat(text, cut), regionals)) return prefix;
    // The character began before its last code point: moving the cut back
    // would cost more than one code point, so the cut stays.
    if (last > 0 && joins(kindat(text, startbefore(text, last)), kindat(text, last), regionals - 1))
        return prefix;
    return text.substr(0, last);
}

std::string isolatedname(std::string_view name) {
    constexpr std::string_view FSI = "\u2068", PDI = "\u2069";
    const std::size_t end = name.find_last_not_of(' ') + 1; // 0 when all blanks
    std::string out(FSI);
    int open = 0; // isolates the name itself opened and has not closed
    for (std::size_t i = 0, len = 0; i < end; i += len) {
        const std::size_t sequence = sequencelength(name, i);
        len = std::max<std::size_t>(sequence, 1);
        const char32_t cp = sequence == 0 ? 0xFFFD : decodeat(name, i, sequence);
        if (isparagraphend(cp)) {
            out += ' ';
            continue;
        }
        if (cp == 0x2069 && open == 0) continue; // stray
        open += cp >= 0x2066 && cp <= 0x2068 ? 1 : cp == 0x2069 ? -1 : 0;
        out.append(name.substr(i, len));
    }
    for (; open > 0; --open)
        out += PDI;
    out += PDI;
    out.append(name.substr(end));
    return out;
}

std::string cp1252toutf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b <= 0x9F)
            appendutf8(out, CP1252HIGH[b - 0x80]);
        else
            appendutf8(out, b);
    }
    return out;
}

Utf16Text utf16toutf8(std::string_view bytes, bool bigendian) {
    Utf16Text out;
    out.text.reserve(bytes.size());
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        char32_t cp = utf16unit(bytes, i, bigendian);
        if (ishighsurrogate(cp) && i + 3 < bytes.size()) {
            const char32_t low = utf16unit(bytes, i + 2, bigendian);
            if (!islowsurrogate(low)) break;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (ishighsurrogate(cp) || islowsurrogate(cp)) {
            break;
        }
        appendutf8(out.text, cp);
    }
    out.valid = i == bytes.size();
    return out;
}

} // namespace morvik
