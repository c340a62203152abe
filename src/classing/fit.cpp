#include "classing/fit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace morvik {
namespace {

// The running sums of one class, or of all classed observations together.
// Everything but smallest and largest is in scaled units.
struct Group {
    int count = 0;
    int firstrow = 0;
    double smallest = 0;
    double largest = 0;
    double first = 0;
    double shifted = 0; // sum of (y - first)
    double mean = 0;
    double squares = 0;   // sum of (y - mean)^2
    double absolutes = 0; // sum of |y - mean|
};

// Multiplication by 2^-e in two factors, both normal numbers for every e a
// finite double can have, so that each product is exact unless it falls
// below the normal range, where it no longer matters beside the largest.
class Scale {
  public:
    explicit Scale(double largest) {
        if (std::isfinite(largest)) std::frexp(largest, &e_);
        f1_ = std::ldexp(1.0, -(e_ / 2));
        f2_ = std::ldexp(1.0, -(e_ - e_ / 2));
    }
    double operator()(double x) const { return x * f1_ * f2_; }
    double back(double y, int power = 1) const { return std::ldexp(y, power * e_); }

  private:
    int e_ = 0;
    double f1_ = 1;
    double f2_ = 1;
};

int classof(const AppState& s, int i) {
    const int c = s.obsclass[i];
    return c >= 1 && c <= s.nclasses ? c : 0;
}

void join(Group& g, int row, double x) {
    if (g.count == 0) {
        g.firstrow = row;
        g.smallest = x;
        g.largest = x;
    }
    ++g.count;
    g.smallest = std::min(g.smallest, x);
    g.largest = std::max(g.largest, x);
}

// Members, first rows and extremes; returns the largest |x| classed.
double gather(const AppState& s, std::vector<Group>& classes, Group& all, int& unclassed) {
    double largest = 0;
    for (int i = 1; i <= s.nobs; ++i) {
        const int c = classof(s, i);
        if (c == 0) {
            ++unclassed;
            continue;
        }
        const double x = s.obsvalue[i];
        join(classes[static_cast<std::size_t>(c)], i, x);
        join(all, i, x);
        largest = std::max(largest, std::fabs(x));
    }
    return largest;
}

void setmean(Group& g) {
    if (g.count > 0) g.mean = g.first + g.shifted / g.count;
}

void means(const AppState& s, const Scale& scale, std::vector<Group>& classes, Group& all) {
    for (Group& g : classes)
        if (g.count > 0) g.first = scale(s.obsvalue[g.firstrow]);
    if (all.count > 0) all.first = scale(s.obsvalue[all.firstrow]);
    for (int i = 1; i <= s.nobs; ++i) {
        const int c = classof(s, i);
        if (c == 0) continue;
        const double y = scale(s.obsvalue[i]);
        Group& g = classes[static_cast<std::size_t>(c)];
        g.shifted += y - g.first;
        all.shifted += y - all.first;
    }
    for (Group& g : classes)
        setmean(g);
    setmean(all);
}

void deviate(Group& g, double y) {
    const double d = y - g.mean;
    g.squares += d * d;
    g.absolutes += std::fabs(d);
}

void deviations(const AppState& s, const Scale& scale, std::vector<Group>& classes, Group& all) {
    for (int i = 1; i <= s.nobs; ++i) {
        const int c = classof(s, i);
        if (c == 0) continue;
        const double y = scale(s.obsvalue[i]);
        deviate(classes[static_cast<std::size_t>(c)], y);
        deviate(all, y);
    }
}

double fit(double within, double total) {
    return total == 0 ? 1.0 : 1.0 - within / total;
}

ClassFit summary(const Group& g, const Scale& scale) {
    if (g.count == 0) return {};
    const double stdev = g.count > 1 ? std::sqrt(g.squares / (g.count - 1)) : 0.0;
    return {g.count, g.smallest, g.largest, scale.back(g.mean), scale.back(stdev)};
}

} // namespace

FitStats fitstats(const AppState& s) {
    FitStats f;
    const auto rows = static_cast<std::size_t>(std::max<int>(s.nclasses, 0)) + 1;
    std::vector<Group> classes(rows);
    Group all;
    const Scale scale(gather(s, classes, all, f.unclassed));
    means(s, scale, classes, all);
    deviations(s, scale, classes, all);
    double within = 0;
    double withinabs = 0;
    for (std::size_t c = 1; c < rows; ++c) {
        within += classes[c].squares;
        withinabs += classes[c].absolutes;
    }
    f.classed = all.count;
    f.gvf = fit(within, all.squares);
    f.tai = fit(withinabs, all.absolutes);
    f.sdam = scale.back(all.squares, 2);
    f.sdcm = scale.back(within, 2);
    f.adam = scale.back(all.absolutes);
    f.adcm = scale.back(withinabs);
    f.classes.reserve(rows);
    for (const Group& g : classes)
        f.classes.push_back(summary(g, scale));
    return f;
}

} // namespace morvik
