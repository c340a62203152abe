#include "map/legend.h"

#include "state/numforms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace morvik {

namespace {

constexpr int MAXDIGITS = 15;

// 10^m for m >= 0, exact up to 10^22.
double tenpower(int m) {
    static constexpr std::array<double, 23> exact = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return m < 23 ? exact[static_cast<std::size_t>(m)] : std::pow(10.0, m);
}

// x / 10^e, dividing or multiplying by an exact power where there is one.
double scaled(double x, int e) {
    return e >= 0 ? x / tenpower(e) : x * tenpower(-e);
}

int decade(double x) {
    return static_cast<int>(std::floor(std::log10(std::fabs(x))));
}

// Far enough beyond any 15-digit multiple to stay clear of int64 overflow.
std::int64_t clampedfloor(double x) {
    return static_cast<std::int64_t>(std::floor(std::clamp(x, -1e17, 1e17)));
}

// The multiple n * 10^e with |n| <= limit nearest mid among those in (a, b].
std::optional<Decimal> nearestat(double a, double b, double mid, int e, std::int64_t limit) {
    const auto v = [e](std::int64_t n) { return Decimal{n, e}.value(); };
    std::int64_t lo = std::max(clampedfloor(scaled(a, e)) + 1, -limit);
    std::int64_t hi = std::min(clampedfloor(scaled(b, e)), limit);
    // a / u and b / u are rounded, so each end may be one step off.
    if (lo > -limit && v(lo - 1) > a) --lo;
    if (lo <= hi && v(lo) <= a) ++lo;
    if (hi < limit && v(hi + 1) <= b) ++hi;
    if (lo <= hi && v(hi) > b) --hi;
    if (lo > hi) return std::nullopt;
    return Decimal{std::clamp(clampedfloor(scaled(mid, e) + 0.5), lo, hi), e};
}

// The candidate of at most d significant digits nearest mid, the larger
// last digit first among equals.
std::optional<Decimal> nearestwithdigits(double a, double b, int d) {
    const double mid = a / 2 + b / 2;
    const double smallest = a > 0 ? a : b < 0 ? -b : std::fabs(mid) / 10;
    const auto limit = static_cast<std::int64_t>(tenpower(d)) - 1;
    std::optional<Decimal> best;
    double bestdistance = 0;
    for (int e = decade(std::max(std::fabs(a), std::fabs(b))) + 1; e >= decade(smallest) - d - 1;
         --e) {
        const std::optional<Decimal> c = nearestat(a, b, mid, e, limit);
        if (!c) continue;
        const double distance = std::fabs(c->value() - mid);
        if (!best || distance < bestdistance) {
            best = c;
            bestdistance = distance;
        }
    }
    return best;
}

std::string grouped(std::string_view integer) {
    std::string out;
    for (std::size_t i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0) out += ',';
        out += integer[i];
    }
    return out;
}

// Positional text of digits * 10^exponent, or nothing when its first digit
// lies outside strform's positional range.
std::optional<std::string> positional(const Decimal& d) {
    std::string digits = std::to_string(std::llabs(d.digits));
    const int length = static_cast<int>(digits.size());
    const int lead = d.exponent + length - 1;
    if (d.digits != 0 && (lead > 14 || lead < -4)) return std::nullopt;
    std::string integer, fraction;
    if (d.exponent >= 0) {
        integer = digits + std::string(static_cast<std::size_t>(d.exponent), '0');
    } else {
        const int point = length + d.exponent; // digits before the decimal point
        if (point <= 0) digits.insert(0, static_cast<std::size_t>(1 - point), '0');
        const auto split = digits.size() - static_cast<std::size_t>(-d.exponent);
        integer = digits.substr(0, split);
        fraction = "." + digits.substr(split);
    }
    return (d.digits < 0 ? "-" : "") + grouped(integer) + fraction;
}

} // namespace

Decimal normalised(Decimal d) {
    if (d.digits == 0) return {0, 0};
    while (d.digits % 10 == 0) {
        d.digits /= 10;
        ++d.exponent;
    }
    return d;
}

double Decimal::value() const {
    const auto n = static_cast<double>(digits);
    return exponent >= 0 ? n * tenpower(exponent) : n / tenpower(-exponent);
}

std::optional<Decimal> roundestbetween(double a, double b) {
    if (!(a < b) || !std::isfinite(a) || !std::isfinite(b)) return std::nullopt;
    if (a < 0 && b >= 0) return Decimal{0, 0};
    for (int d = 1; d <= MAXDIGITS; ++d)
        if (const std::optional<Decimal> r = nearestwithdigits(a, b, d)) return normalised(*r);
    return std::nullopt;
}

std::string groupedform(const Decimal& d) {
    if (const std::optional<std::string> text = positional(d)) return *text;
    return groupedform(d.value());
}

std::string groupedform(double x) {
    std::string text = printform(x);
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    if (text.find('E') != std::string::npos) return text;
    const bool negative = text.starts_with('-');
    const std::string_view body = std::string_view(text).substr(negative ? 1 : 0);
    const auto point = std::min(body.find('.'), body.size());
    return (negative ? "-" : "") + grouped(body.substr(0, point)) + std::string(body.substr(point));
}

} // namespace morvik
