/*
 * Converts numbers to the text forms of windows, printouts and files, and reads typed numbers
 * back. For output, todecimal rounds to 15 significant digits through to_chars and splits the
 * digits from the exponent, magnitudetext chooses positional or E form, and numbertext adds the
 * sign column. For input, scannumber measures the longest leading number by hand, leaves the
 * conversion to from_chars, and uses istoolarge to settle results out of range.
 */
#include "state/numforms.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace morvik {

namespace {

constexpr int SIGDIGITS = 15;

// The magnitude rounded to 15 significant digits, trailing zeros dropped,
// and the decimal exponent of its first digit.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal todecimal(double magnitude) {
    char buf[64];
    // With 14 digits after the point, scientific form carries 15 significant digits: 0.1 becomes
    // "1.00000000000000e-01", which gives digits "1" and exponent -1.
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific,
                                   SIGDIGITS - 1);
    const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    const auto epos = text.find('e');
    Decimal d;
    d.digits += text[0];
    // Skips the first digit and the point at text[1].
    if (epos > 2) d.digits.append(text.substr(2, epos - 2));
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    // Integer from_chars accepts '-' but not '+', so a plus sign is stepped over.
    std::from_chars(text.data() + epos + 1 + (text[epos + 1] == '+'), text.data() + text.size(),
                    d.exponent);
    return d;
}

// The magnitude of a nonzero finite number; leadzero keeps "0" before a
// leading decimal point.
std::string magnitudetext(double magnitude, bool leadzero) {
    const Decimal d = todecimal(magnitude);
    const int e = d.exponent;
    const auto ndigits = static_cast<int>(d.digits.size());
    std::string out;
    if (e >= -4 && e <= 14) {
        if (e < 0) {
            if (leadzero) out += '0';
            out += '.';
            // For 0.00123 (e = -3, digits "123"), two zeros follow the point: ".00123", or
            // "0.00123" with leadzero.
            out.append(static_cast<std::size_t>(-e - 1), '0');
            out += d.digits;
        } else if (ndigits <= e + 1) {
            // For 1500 the digits are "15" with e = 3, so two zeros fill the integer: "1500".
            out = d.digits;
            out.append(static_cast<std::size_t>(e + 1 - ndigits), '0');
        } else {
            // For 12.5 the digits are "125" with e = 1, so the point goes after two digits.
            out = d.digits.substr(0, static_cast<std::size_t>(e) + 1);
            out += '.';
            out += d.digits.substr(static_cast<std::size_t>(e) + 1);
        }
        return out;
    }
    out += d.digits[0];
    if (ndigits > 1) {
        out += '.';
        out += d.digits.substr(1);
    }
    out += 'E';
    out += e < 0 ? '-' : '+';
    const int ae = e < 0 ? -e : e;
    // The exponent has at least two digits: 1e-5 gives "1E-05".
    if (ae < 10) out += '0';
    out += std::to_string(ae);
    return out;
}

std::string numbertext(double x, bool leadzero) {
    if (std::isnan(x)) return " NaN";
    // -0.0 compares equal to 0 and prints " 0", with no minus sign.
    if (x == 0) return " 0";
    std::string out(x < 0 ? "-" : " ");
    out += std::isinf(x) ? "Inf" : magnitudetext(std::fabs(x), leadzero);
    return out;
}

bool isdigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipdigits(std::string_view text, std::size_t i) {
    while (i < text.size() && isdigit(text[i]))
        ++i;
    return i;
}

// Whether a number that from_chars found out of range is too large (rather
// than too small): the decimal order of its first significant digit is > 0.
bool istoolarge(std::string_view mantissa, std::string_view exponent) {
    // order is the decimal place of the first significant digit: "123.4" gives 2, "0.004" gives
    // -3; adding the exponent settles the case, as in "1e400" (too large) against "1e-400" (too
    // small).
    long long order = -1;
    const auto point = mantissa.find('.');
    const auto intpart = mantissa.substr(0, point);
    const auto first = intpart.find_first_not_of('0');
    if (first != std::string_view::npos) {
        order = static_cast<long long>(intpart.size() - first) - 1;
    } else if (point != std::string_view::npos) {
        const auto frac = mantissa.substr(point + 1);
        const auto nz = frac.find_first_not_of('0');
        if (nz == std::string_view::npos) return false; // all zeros
        order = -static_cast<long long>(nz) - 1;
    }
    long long e = 0;
    bool negative = false;
    std::size_t i = 0;
    if (i < exponent.size() && (exponent[i] == '+' || exponent[i] == '-'))
        negative = exponent[i++] == '-';
    // Stops gathering digits once e reaches 100000, so a very long exponent cannot overflow.
    for (; i < exponent.size() && e < 100000; ++i)
        e = e * 10 + (exponent[i] - '0');
    return order + (negative ? -e : e) > 0;
}

} // namespace

std::string strform(double x) {
    return numbertext(x, false);
}

std::string strform(int n) {
    // A non-negative number gets a blank where a negative one has "-", so the columns line up.
    std::string out(n < 0 ? "" : " ");
    out += std::to_string(n);
    return out;
}

std::string printform(double x) {
    return numbertext(x, true) + ' ';
}

std::string printform(int n) {
    return strform(n) + ' ';
}

std::string printform(std::string_view text) {
    return std::string(text);
}

std::string intform(int n) {
    return std::to_string(n);
}

std::string classesform(int k) {
    return intform(k) + (k == 1 ? " class" : " classes");
}

std::string fixedform(double x, int decimals) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x < 0 ? "-Inf" : "Inf";
    // The largest double has 309 integer digits.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed,
                                   std::clamp(decimals, 0, 15));
    std::string out(buf, res.ptr);
    // A negative value that rounds to zero loses its sign: -0.00001 with 4 decimals gives
    // "0.0000".
    if (out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
    return out;
}

NumberScan scannumber(std::string_view text) {
    NumberScan scan;
    std::size_t i = 0;
    // Leading blanks are not skipped here; valparse removes them first.
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t start = i;
    i = skipdigits(text, i);
    std::size_t ndigits = i - start;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fracstart = i + 1;
        i = skipdigits(text, fracstart);
        ndigits += i - fracstart;
    }
    // ndigits counts the digits on both sides of the point, so ".5" reads, while "." or "-" alone
    // read nothing.
    if (ndigits == 0) return scan;
    const std::size_t mantissaend = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t k = skipdigits(text, j);
        // An exponent is taken only when a digit follows it: "2e" reads 2 with length 1.
        if (k > j) i = k;
    }
    scan.length = i;
    // The sign is left out of what from_chars reads and applied afterwards, so '+' and '-' are
    // treated alike.
    const auto body = text.substr(start, i - start);
    double v = 0;
    const auto res = std::from_chars(body.data(), body.data() + body.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        const auto mantissa = text.substr(start, mantissaend - start);
        const auto exponent =
            text.substr(std::min(mantissaend + 1, i), i - std::min(mantissaend + 1, i));
        scan.overflow = istoolarge(mantissa, exponent);
        v = scan.overflow ? std::numeric_limits<double>::max() : 0.0;
    }
    scan.value = negative ? -v : v;
    return scan;
}

double valparse(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') compact += c;
    // Blanks inside the text are dropped too: "1 000" reads 1000.
    return scannumber(compact).value;
}

std::string shortestform(double x) {
    std::array<char, 32> buf{};
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), x);
    return std::string(buf.data(), end);
}

} // namespace morvik
