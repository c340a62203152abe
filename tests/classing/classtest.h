#pragma once
// Builds the state a classing starts from: values imported (sorted, with
// their statistics and gap), then a class table of k rows and a method.

#include "import/importer.h"
#include "state/appstate.h"

#include <string>
#include <vector>

namespace morvik {

inline AppState classedstate(const std::vector<double>& values, int k, int method = 0) {
    AppState s;
    if (!values.empty()) {
        std::vector<Record> records;
        for (double v : values)
            records.push_back({"obs" + std::to_string(records.size()), v});
        loadrecords(s, records, "test");
    }
    newclasstable(s, k);
    s.method = static_cast<std::int16_t>(method);
    return s;
}

} // namespace morvik
