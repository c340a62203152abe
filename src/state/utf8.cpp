#include "state/utf8.h"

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

// Windows-1252 bytes 0x80..0x9F; the five undefined ones map to their C1 controls.
constexpr std::array<char16_t, 32> CP1252HIGH = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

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
