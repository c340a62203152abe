#pragma once
// The ColorBrewer colour schemes, colours between them in CIELAB, and the
// colours of the classes of one map.

#include "state/appstate.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvik {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// 0xRRGGBB
constexpr Rgb rgb(std::uint32_t hex) {
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
            static_cast<std::uint8_t>(hex)};
}

// The fill of a feature drawn as "No data" (hatched over it by the window).
inline constexpr Rgb NODATA_FILL = rgb(0xe0e0e0);

enum class SchemeKind { SequentialSingleHue, SequentialMultiHue, Diverging, Qualitative };

struct ColourScheme {
    std::string_view name;
    SchemeKind kind;
    // The published colours for 3, 4, ... classes: colours[k - 3] has k entries.
    std::vector<std::vector<Rgb>> colours;
    // ColorBrewer marks the scheme colour-blind safe for k classes (its doubtful
    // marks count as not safe).
    std::vector<bool> safe;

    int mincount() const { return 3; }
    int maxcount() const { return static_cast<int>(colours.size()) + 2; }
};

// Every ColorBrewer scheme: sequential multi-hue, sequential single-hue,
// diverging, qualitative, each group in ColorBrewer's alphabetical order.
std::span<const ColourScheme> colourschemes();

// The scheme of that name, or nullptr.
const ColourScheme* findscheme(std::string_view name);

inline constexpr std::string_view DEFAULT_SCHEME = "YlOrRd";

struct Lab {
    double l = 0, a = 0, b = 0;
};

// sRGB (D65) to CIELAB and back; the way back clips to the sRGB cube and
// rounds each channel.
Lab tolab(Rgb c);
Rgb torgb(const Lab& c);

// count colours evenly spaced along the polyline through the given colours
// in CIELAB; the first and last are the given ends. count >= 1.
std::vector<Rgb> interpolate(std::span<const Rgb> colours, int count);

struct Palette {
    std::vector<Rgb> colours;  // class 1 first
    bool interpolated = false; // more classes than the scheme defines
    bool colourblindsafe = false;
};

// The colours of k classes (1..MAXCLASSES): the published ones where the
// scheme defines k; below its smallest count the outer (sequential,
// diverging) or first (qualitative) of its smallest; above its largest,
// interpolated from its largest. reverse turns the order round.
Palette schemecolours(const ColourScheme& scheme, int k, bool reverse);

// A diverging scheme about a value: the classes wholly below centre take the
// colours of one arm, those wholly above it the other, a class holding it the
// middle colour, with both arms equally strong step for step from the centre
// (the shorter arm keeps the light end). lows and highs are the limits of
// classes 1..k.
Palette centredcolours(const ColourScheme& scheme, std::span<const double> lows,
                       std::span<const double> highs, double centre, bool reverse);

// The same for the classes 1..nclasses of the state.
Palette centredcolours(const ColourScheme& scheme, const AppState& s, double centre, bool reverse);

} // namespace morvik
