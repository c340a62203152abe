#pragma once
// The rows of a parameterised test are structs with a `name` field in
// UpperCamelCase ("MissingFolder", "Quantiles3"). CaseName names each case
// after it, so a failure says which row of the table broke, and the one
// PrintTo below prints a row by that name, so the test list shows names
// rather than bytes.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

struct CaseName {
    template <typename Param>
    std::string operator()(const testing::TestParamInfo<Param>& row) const {
        return row.param.name;
    }
};

namespace morvik {
namespace {

// Found beside the case structs, which live in each test file's unnamed
// namespace, and preferred to GoogleTest's own printer as the more
// constrained of the two.
template <typename Case>
requires requires(const Case& c) {
    std::string_view(c.name);
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

} // namespace
} // namespace morvik
