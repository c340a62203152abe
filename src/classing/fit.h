#pragma once
// How well a classing fits its data: Jenks's goodness of variance fit (GVF),
// Jenks and Caspall's tabular accuracy index (TAI) and a summary of every
// class, over the observations that have a class.
//
// An observation is classed when its obsclass is one of 1..nclasses; it then
// belongs to that class only, even where the limits of several classes hold
// it (classcount counts it in each). The others are counted and left out of
// every figure. With N classed observations and n_c of them in class c:
//
//   mean(S) = a + (sum over x in S of (x - a)) / |S|, a the first member of S
//   SDAM = sum over all classed x of (x - mean(all))^2
//   SDCM = sum over classes c of sum over x in c of (x - mean(c))^2
//   GVF  = 1 - SDCM / SDAM                                 (1 when SDAM is 0)
//   ADAM = sum over all classed x of |x - mean(all)|
//   ADCM = sum over classes c of sum over x in c of |x - mean(c)|
//   TAI  = 1 - ADCM / ADAM                                 (1 when ADAM is 0)
//
// Per class: n_c, the smallest and largest member, mean(c) and the sample
// standard deviation sqrt(sum over x in c of (x - mean(c))^2 / (n_c - 1)),
// 0 for a class of one; an empty class has every figure 0.
//
// The mean is shifted by the first member so that equal values give their
// own value exactly, and with it deviations of exactly 0. Deviations come
// from the means (two passes), never from sums of squares. Before summing,
// every value is multiplied by 2^-e, e the binary exponent of the largest
// |x| classed: exact, so no square overflows or underflows and the figures
// do not change when the data are scaled by a power of two. Every sum runs
// over rows 1..nobs in ascending order, one running sum per class; SDCM and
// ADCM add the class sums in class order. So equal states give figures
// equal to the bit.

#include "state/appstate.h"

#include <vector>

namespace morvik {

struct ClassFit {
    int count = 0;
    double smallest = 0;
    double largest = 0;
    double mean = 0;
    double stdev = 0;
};

struct FitStats {
    int classed = 0;   // observations in a class
    int unclassed = 0; // observations of rows 1..nobs in none
    double sdam = 0;
    double sdcm = 0;
    double adam = 0;
    double adcm = 0;
    double gvf = 1;
    double tai = 1;
    std::vector<ClassFit> classes; // rows 0..nclasses; row 0 holds no class
};

// The figures above for the classes that obsclass records, as assignclasses
// leaves them.
FitStats fitstats(const AppState& s);

} // namespace morvik
