/*
 * Builds a map legend from the classing held in AppState. exactlimits prints each class's stored
 * low and high as they are. roundedlimits instead gathers each class's observed minimum and
 * maximum, picks the roundest break between neighbouring classes with roundestbetween, and rounds
 * the two outer limits outward. makelegend counts the features in each class, takes either set of
 * limits, pairs each class with its palette colour and ends with a No data row. palettenote words
 * the sentence shown beside the colour scheme.
 */
#include "map/legend.h"

#include "state/numforms.h"

#include <algorithm>
#include <cmath>

namespace morvik {

namespace {

// The smallest and largest value assigned to each class 1..nclasses.
struct Span {
    bool any = false;
    double min = 0, max = 0;
};

// Index 0 stays unused so that spans[c] is class c. Rows whose class lies outside 1..nclasses are
// skipped, and a class with no rows keeps any false. Rows run 1..nobs, so obsclass and obsvalue
// are read from index 1.
std::vector<Span> classspans(const AppState& s) {
    std::vector<Span> spans(static_cast<std::size_t>(s.nclasses) + 1);
    for (int row = 1; row <= s.nobs; ++row) {
        const int c = s.obsclass[row];
        if (c < 1 || c > s.nclasses) continue;
        Span& sp = spans[static_cast<std::size_t>(c)];
        const double v = s.obsvalue[row];
        // The first value of a class sets both ends; later values only widen them.
        sp.min = sp.any ? std::min(sp.min, v) : v;
        sp.max = sp.any ? std::max(sp.max, v) : v;
        sp.any = true;
    }
    return spans;
}

// breaks[c] separates classes c and c+1 (1 <= c < nclasses).
std::vector<std::optional<Decimal>> roundedbreaks(const std::vector<Span>& spans) {
    // Sized like spans so that breaks[c] lines up with class c. A pair with an empty side, or
    // whose values overlap so that roundestbetween finds nothing, stays empty, and roundedlimits
    // then falls back to marked exact limits.
    std::vector<std::optional<Decimal>> breaks(spans.size());
    for (std::size_t c = 1; c + 1 < spans.size(); ++c)
        if (spans[c].any && spans[c + 1].any)
            breaks[c] = roundestbetween(spans[c].max, spans[c + 1].min);
    return breaks;
}

ClassLimit exactlimit(double value, bool marked) {
    // A marked limit takes the grouped form with LIMIT_MARK appended; an unmarked one keeps plain
    // strform.
    std::string text = marked ? groupedform(value) + std::string(LIMIT_MARK) : strform(value);
    return {value, std::move(text), marked};
}

ClassLimit limitof(const Decimal& d) {
    return {d.value(), groupedform(d), false};
}

// Gives the power of ten of the leading digit: 0.034 gives -2 and 250 gives 2. outerplace calls it
// only with a nonzero argument.
int decade(double x) {
    return static_cast<int>(std::floor(std::log10(std::fabs(x))));
}

// The place of the last digit an outer limit rounds to: the neighbouring
// break's, else the leading digit of the class's own spread or value.
int outerplace(const std::optional<Decimal>& neighbour, const Span& sp) {
    // A break whose digits are 0 is the number 0, and its exponent carries no place, so the
    // class's own values decide instead. For example, a lone class spanning 3.2..9.7 has a spread
    // of 6.5, which has decade 0, so it rounds to whole units.
    if (neighbour && neighbour->digits != 0) return neighbour->exponent;
    if (sp.max > sp.min) return decade(sp.max - sp.min);
    return sp.max != 0 ? decade(sp.max) : 0;
}

// x rounded down (or up) to a multiple of 10^place; nothing when that needs
// more than 15 digits.
std::optional<Decimal> outward(double x, int place, bool up) {
    // q is x counted in units of 10^place. For example, x 1234.5 with place 2 gives q 12.345,
    // whose floor 12 means 1200 and whose ceiling 13 means 1300.
    const double q = place >= 0 ? x / std::pow(10.0, place) : x * std::pow(10.0, -place);
    if (!(std::fabs(q) < 1e15)) return std::nullopt;
    Decimal d{static_cast<std::int64_t>(up ? std::ceil(q) : std::floor(q)), place};
    // Scaling by a power of ten is inexact, so the floor or ceiling can land one step on the wrong
    // side of x. One step back restores low <= x, or high >= x.
    if (!up && d.value() > x) --d.digits;
    if (up && d.value() < x) ++d.digits;
    return normalised(d);
}

ClassLimit outerlimit(const Span& sp, const std::optional<Decimal>& neighbour, double table,
                      bool up) {
    // An empty class has no values to round, so the table's exact limit is kept and marked.
    if (!sp.any) return exactlimit(table, true);
    const int place = outerplace(neighbour, sp);
    std::optional<Decimal> d = outward(up ? sp.max : sp.min, place, up);
    // When the place would need too many digits, the observed extreme itself is shown exactly and
    // marked.
    if (!d) return exactlimit(up ? sp.max : sp.min, true);
    // A last class holding only its lower limit still needs a higher top.
    if (up && neighbour && d->value() <= neighbour->value()) ++d->digits;
    return limitof(*d);
}

std::string rangeof(std::string_view low, std::string_view high) {
    // Drops at most one leading blank from each text, then joins the two halves with a spaced en
    // dash.
    const auto unblanked = [](std::string_view t) { return t.substr(t.starts_with(' ') ? 1 : 0); };
    return std::string(unblanked(low)) + " \u2013 " + std::string(unblanked(high));
}

} // namespace

std::vector<ClassLimits> exactlimits(const AppState& s) {
    std::vector<ClassLimits> out;
    for (int c = 1; c <= s.nclasses; ++c)
        out.push_back({exactlimit(s.classlow[static_cast<std::size_t>(c)], false),
                       exactlimit(s.classhigh[static_cast<std::size_t>(c)], false)});
    return out;
}

std::vector<ClassLimits> roundedlimits(const AppState& s) {
    const std::vector<Span> spans = classspans(s);
    const std::vector<std::optional<Decimal>> breaks = roundedbreaks(spans);
    // A negative nclasses counts as zero classes and gives an empty result.
    const auto k = static_cast<std::size_t>(std::max<int>(s.nclasses, 0));
    std::vector<ClassLimits> out(k);
    for (std::size_t c = 1; c <= k; ++c) {
        ClassLimits& lim = out[c - 1];
        const std::optional<Decimal> none;
        // Class 1 has no break below it and class k none above it; none serves both cases.
        const std::optional<Decimal>& before = c > 1 ? breaks[c - 1] : none;
        const std::optional<Decimal>& after = c < k ? breaks[c] : none;
        // Only class 1's low and class k's high are rounded outward from the observed extremes.
        // Every inner limit is the shared break when there is one. Without a break, each side
        // keeps its own table limit, marked. With k of 1, both outer limits round by the class's
        // own spread.
        if (c == 1)
            lim.low = outerlimit(spans[c], after, s.classlow[c], false);
        else
            lim.low = before ? limitof(*before) : exactlimit(s.classlow[c], true);
        if (c == k)
            lim.high = outerlimit(spans[c], before, s.classhigh[c], true);
        else
            lim.high = after ? limitof(*after) : exactlimit(s.classhigh[c], true);
    }
    return out;
}

Legend makelegend(const AppState& s, std::span<const int> featureclass, const Palette& palette,
                  bool round) {
    // counts[0] collects every feature with class 0 or a class outside 1..k, and those features go
    // on the No data row.
    const int k = std::max<int>(s.nclasses, 0);
    std::vector<int> counts(static_cast<std::size_t>(k) + 1, 0);
    for (int c : featureclass)
        ++counts[c >= 1 && c <= k ? static_cast<std::size_t>(c) : 0];
    Legend legend{s.title, s.methodname, classesform(k), {}, {}};
    const std::vector<ClassLimits> limits = round ? roundedlimits(s) : exactlimits(s);
    for (int c = 1; c <= k; ++c) {
        const auto i = static_cast<std::size_t>(c);
        const ClassLimits& lim = limits[i - 1];
        // When the palette is shorter than k, the later classes take the No data fill.
        const Rgb colour = i <= palette.colours.size() ? palette.colours[i - 1] : NODATA_FILL;
        legend.rows.push_back({colour, false, "", lim.low.text, lim.high.text,
                               rangeof(lim.low.text, lim.high.text), strform(counts[i])});
        // A single marked limit anywhere is enough for the legend to carry LIMIT_NOTE.
        if (lim.low.exact || lim.high.exact) legend.note = LIMIT_NOTE;
    }
    legend.rows.push_back(
        {NODATA_FILL, true, std::string(NODATA_LABEL), "", "", "", strform(counts[0])});
    return legend;
}

std::string palettenote(const ColourScheme& scheme, int k, const Palette& palette) {
    std::string note;
    // The interpolation note takes precedence over the below-minimum note. Each sentence ends in a
    // space so that the colour-blind sentence can follow, and with neither note only that sentence
    // remains.
    if (palette.interpolated)
        note = "Interpolated in CIELAB: " + std::string(scheme.name) + " defines at most " +
               std::to_string(scheme.maxcount()) + " classes. ";
    else if (k < scheme.mincount())
        note = "Colours of the " + std::to_string(scheme.mincount()) + "-class scheme. ";
    return note +
           (palette.colourblindsafe ? "Colour-blind safe." : "Not marked colour-blind safe.");
}

} // namespace morvik
