#pragma once
// Character counting over UTF-8 text, and the decoding of other encodings.

#include <cstddef>
#include <string>
#include <string_view>

namespace morvik {

bool isvalidutf8(std::string_view bytes);

// Appends the UTF-8 form of the code point cp (at most U+10FFFF).
void appendutf8(std::string& out, char32_t cp);

// The length (1 to 4) of the well-formed sequence at text[i], whose code
// point goes to cp; 0, with cp left as it was, when there is none there.
std::size_t decodeutf8(std::string_view text, std::size_t i, char32_t& cp);

// Number of code points; a stray continuation byte counts as none.
std::size_t utf8length(std::string_view text);

// The first n code points of text (all of it when shorter).
std::string_view utf8prefix(std::string_view text, std::size_t n);

// The first n code points of text, or one fewer where the n-th begins a
// user-perceived character (a letter with its accents, a flag, an emoji
// sequence, a Hangul syllable) that the cut would split.
std::string_view utf8cut(std::string_view text, std::size_t n);

// A name as the windows show it: an isolated run of text, U+2068 (first
// strong isolate) before it and U+2069 (pop directional isolate) after it,
// so that its own direction, even a leading U+202E, cannot reorder the rest
// of a list row. Within the run, isolates the name opens are closed, a stray
// U+2069 is dropped and a paragraph end becomes a blank, since each of them
// would end the run early. Trailing blanks stay after the run, so a
// right-to-left name does not move within its column.
std::string isolatedname(std::string_view name);

// Decodes Windows-1252 bytes into UTF-8.
std::string cp1252toutf8(std::string_view bytes);

struct Utf16Text {
    std::string text;  // UTF-8; when not valid, what came before the fault
    bool valid = true; // false: a surrogate out of pair, or an odd last byte
};

// Decodes UTF-16 bytes (the byte-order mark already removed) into UTF-8.
Utf16Text utf16toutf8(std::string_view bytes, bool bigendian);

} // namespace morvik
