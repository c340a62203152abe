#pragma once
// Character counting over UTF-8 text, and the decoding of other encodings.

#include <cstddef>
#include <string>
#include <string_view>

namespace morvik {

bool isvalidutf8(std::string_view bytes);

// Number of code points; a stray continuation byte counts as none.
std::size_t utf8length(std::string_view text);

// The first n code points of text (all of it when shorter).
std::string_view utf8prefix(std::string_view text, std::size_t n);

// Decodes Windows-1252 bytes into UTF-8.
std::string cp1252toutf8(std::string_view bytes);

struct Utf16Text {
    std::string text;  // UTF-8; when not valid, what came before the fault
    bool valid = true; // false: a surrogate out of pair, or an odd last byte
};

// Decodes UTF-16 bytes (the byte-order mark already removed) into UTF-8.
Utf16Text utf16toutf8(std::string_view bytes, bool bigendian);

} // namespace morvik
