#pragma once
// Names the cases of a parameterised test after their `name` field, so a
// failure says which row of the table broke.

#include <gtest/gtest.h>

#include <string>

struct CaseName {
    template <typename Param>
    std::string operator()(const testing::TestParamInfo<Param>& row) const {
        return row.param.name;
    }
};

// Case structs also define `friend void PrintTo(const Case&, std::ostream*)`
// printing their name, so CTest lists rows by name rather than by bytes.
