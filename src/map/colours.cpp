/*
 * Converts between sRGB and CIELAB and picks the colours of a map's classes from a ColorBrewer
 * scheme. schemecolours takes the published list for k classes, part of the smallest list below
 * it, or colours interpolated in CIELAB from the largest list above it. centredcolours asks
 * schemecolours for a symmetric diverging palette and gives each class the colour of its side and
 * step from a centre value.
 */
#include "map/colours.h"

#include <algorithm>
#include <cmath>

namespace morvik {

namespace {

// D65 white.
constexpr double XN = 0.95047, YN = 1.0, ZN = 1.08883;
constexpr double DELTA = 6.0 / 29.0;

double tolinear(std::uint8_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The value is gamma-encoded first and clipped only afterwards, so an out-of-gamut channel becomes
// 0 or 255.
std::uint8_t fromlinear(double v) {
    const double s = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(std::clamp(s, 0.0, 1.0) * 255.0));
}

double labf(double t) {
    return t > DELTA * DELTA * DELTA ? std::cbrt(t) : t / (3 * DELTA * DELTA) + 4.0 / 29.0;
}

double labfinverse(double t) {
    return t > DELTA ? t * t * t : 3 * DELTA * DELTA * (t - 4.0 / 29.0);
}

Lab mix(const Lab& p, const Lab& q, double t) {
    return {p.l + (q.l - p.l) * t, p.a + (q.a - p.a) * t, p.b + (q.b - p.b) * t};
}

const std::vector<Rgb>& largest(const ColourScheme& s) {
    return s.colours.back();
}

// The published colours of k classes below the scheme's smallest count.
std::vector<Rgb> fewer(const ColourScheme& s, int k) {
    const std::vector<Rgb>& three = s.colours.front();
    if (s.kind == SchemeKind::Qualitative) return {three.begin(), three.begin() + k};
    if (k == 1) return {three[1]};
    return {three.front(), three.back()};
}

std::vector<Rgb> colours(const ColourScheme& s, int k) {
    if (k < s.mincount()) return fewer(s, k);
    if (k <= s.maxcount()) return s.colours[static_cast<std::size_t>(k - s.mincount())];
    return interpolate(largest(s), k);
}

bool safe(const ColourScheme& s, int k) {
    // Counts outside the published range take the mark of the nearest published count;
    // schemecolours disregards it for interpolated counts.
    const int i = std::clamp(k, s.mincount(), s.maxcount()) - s.mincount();
    return s.safe[static_cast<std::size_t>(i)];
}

} // namespace

Lab tolab(Rgb c) {
    const double r = tolinear(c.r), g = tolinear(c.g), b = tolinear(c.b);
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    const double fx = labf(x / XN), fy = labf(y / YN), fz = labf(z / ZN);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

Rgb torgb(const Lab& c) {
    const double fy = (c.l + 16) / 116;
    const double x = XN * labfinverse(fy + c.a / 500);
    const double y = YN * labfinverse(fy);
    const double z = ZN * labfinverse(fy - c.b / 200);
    const double r = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
    const double g = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
    const double b = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
    return {fromlinear(r), fromlinear(g), fromlinear(b)};
}

std::vector<Rgb> interpolate(std::span<const Rgb> colours, int count) {
    // One colour given or one requested makes every entry the first colour; this also keeps count
    // - 1 below from being zero.
    if (count == 1 || colours.size() == 1)
        return std::vector<Rgb>(static_cast<std::size_t>(count), colours.front());
    const double segments = static_cast<double>(colours.size() - 1);
    std::vector<Rgb> out;
    for (int i = 0; i < count; ++i) {
        // t runs from 0 to segments in equal steps; j is its segment and t - j the share along it.
        // With 9 colours and count 12, i = 11 gives t = 8, j is held at 7 and the share is 1, so
        // the last colour comes out exact.
        const double t = segments * i / (count - 1);
        const auto j = std::min(static_cast<std::size_t>(t), colours.size() - 2);
        out.push_back(
            torgb(mix(tolab(colours[j]), tolab(colours[j + 1]), t - static_cast<double>(j))));
    }
    return out;
}

Palette schemecolours(const ColourScheme& scheme, int k, bool reverse) {
    const bool interpolated = k > scheme.maxcount();
    // ColorBrewer vouches only for the counts it publishes.
    Palette p{colours(scheme, k), interpolated, !interpolated && safe(scheme, k)};
    if (reverse) std::reverse(p.colours.begin(), p.colours.end());
    return p;
}

Palette centredcolours(const ColourScheme& scheme, std::span<const double> lows,
                       std::span<const double> highs, double centre, bool reverse) {
    // Each class's side of the centre (-1, 0, +1) and its step away from it.
    std::vector<int> side(lows.size());
    int below = 0, above = 0, middle = 0;
    for (std::size_t c = 0; c < lows.size(); ++c) {
        // A class is low only when its upper limit is below centre and high only when its lower
        // limit is above it; one touching or spanning centre is middle.
        side[c] = highs[c] < centre ? -1 : lows[c] > centre ? 1 : 0;
        (side[c] < 0 ? below : side[c] > 0 ? above : middle) += 1;
    }
    if (side.empty()) return {};
    // Both arms get as many steps as the longer side needs, plus a middle colour when a class
    // holds centre. With 1 class below, 1 middle and 3 above, arm is 3 and n is 7: the low class
    // takes index 2, next to the middle at 3, and the high ones 4, 5 and 6.
    const int arm = std::max(below, above);
    const int n = 2 * arm + (middle > 0 ? 1 : 0);
    // reverse is applied before the classes pick, so it swaps which arm the low classes take.
    Palette full = schemecolours(scheme, n, reverse);
    Palette p{{}, full.interpolated, full.colourblindsafe};
    int nextbelow = arm - below, nextabove = n - arm;
    for (int s : side) {
        const int i = s < 0 ? nextbelow++ : s > 0 ? nextabove++ : arm;
        p.colours.push_back(full.colours[static_cast<std::size_t>(i)]);
    }
    return p;
}

Palette centredcolours(const ColourScheme& scheme, const AppState& s, double centre, bool reverse) {
    // The state's class arrays start at index 1, so element 0 is skipped; a class count of zero or
    // less gives an empty palette.
    const auto k = static_cast<std::size_t>(std::max<int>(s.nclasses, 0));
    if (k == 0) return {};
    return centredcolours(scheme, std::span(s.classlow).subspan(1, k),
                          std::span(s.classhigh).subspan(1, k), centre, reverse);
}

} // namespace morvik
