#pragma once
// The text forms of numbers. The decimal point is "." in both directions,
// whatever the machine's locale: nothing here consults a locale.

#include <cstddef>
#include <string>
#include <string_view>

namespace morvik {

// A number as a window shows it: a blank or "-", then 15 significant digits at
// most, positional for decimal exponents -4..14 (".5", not "0.5"), else
// exponent form ("1E-05", "1.23456789012346E+15").
std::string strform(double x);
// A 16-bit count or class number: " 15", "-7".
std::string strform(int n);

// An item of a printed or saved line: a number as strform with "0" kept
// before a leading decimal point, then one blank; a text as it stands.
std::string printform(double x);
std::string printform(int n);
std::string printform(std::string_view text);

// One printed or saved line: the items back to back, then CR LF.
template <typename... Items> std::string printline(const Items&... items) {
    return (std::string{} + ... + printform(items)) + "\r\n";
}

// The shortest text that reads back as the same double ("0.1", "1e+300"),
// as std::to_chars writes it: for files other programs read.
std::string shortestform(double x);

// A plain integer for a text box: "7", "-7".
std::string intform(int n);

// A number of classes in words: "1 class", "5 classes".
std::string classesform(int k);

// A number with a fixed count of decimals (0 to 15), rounded to nearest:
// "0.9741", "-2.50", "1". A result of zero never shows a sign ("0.0000" for
// -0.00001); NaN and infinities read "NaN", "Inf" and "-Inf".
std::string fixedform(double x, int decimals);

// The number a typed text stands for: blanks, tabs and line feeds dropped,
// then the longest leading number read; 0 when no digit is read. Beyond the
// range of a double it gives the largest finite double of that sign.
double valparse(std::string_view text);

// The longest leading number of text: [+-] digits [. digits] [(E|e) [+-] digits],
// with at least one digit in the mantissa.
struct NumberScan {
    std::size_t length = 0; // characters consumed; 0 when no number starts here
    double value = 0;       // nearest double, 0 when length is 0
    bool overflow = false;  // the magnitude exceeds the largest finite double
};
NumberScan scannumber(std::string_view text);

} // namespace morvik
