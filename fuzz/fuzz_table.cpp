// Arbitrary bytes as a table with a header: the reader either refuses them
// with a message naming the source, keeping nothing, or gives rectangular
// columns of valid UTF-8 with unique names and rising line numbers. A
// variable of the first two columns then imports or refuses, and an import
// leaves observations the classing can take.
#include "import/importer.h"
#include "import/table.h"
#include "state/utf8.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const morvik::TableRead r = morvik::parsetable(bytes, "f");
    const morvik::Table& t = r.table;
    if (!r.error.empty()) {
        if (!r.error.starts_with("f: ") || !t.columns.empty() || t.rows() != 0) std::abort();
        return 0;
    }
    if (t.columns.size() < 2 || t.rows() == 0 || t.rows() > morvik::MAXOBS) std::abort();
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
        const morvik::TableColumn& col = t.columns[c];
        if (col.cells.size() != t.rows() || col.quoted.size() != t.rows() || col.name.empty() ||
            !morvik::isvalidutf8(col.name))
            std::abort();
        for (std::size_t d = 0; d < c; ++d)
            if (t.columns[d].name == col.name) std::abort();
        for (const std::string& cell : col.cells)
            if (!morvik::isvalidutf8(cell)) std::abort();
    }
    for (std::size_t i = 1; i < t.rows(); ++i)
        if (t.lines[i] <= t.lines[i - 1]) std::abort();
    auto s = std::make_unique<morvik::AppState>();
    const morvik::Variable v{t.columns[0].name, t.columns[1].name,
                             t.columns.size() > 2 ? t.columns[2].name : "", 100};
    const morvik::TableImport imported = morvik::importtable(*s, t, v, "f");
    if (!imported.done) {
        if (s->nobs != 0) std::abort();
        return 0;
    }
    if (s->nobs < 1 || static_cast<std::size_t>(s->nobs) + imported.leftout.size() != t.rows())
        std::abort();
    for (int i = 1; i <= s->nobs; ++i) {
        const double magnitude = std::fabs(s->obsvalue[i]);
        if (magnitude != 0 &&
            !(magnitude >= morvik::MINMAGNITUDE && magnitude <= morvik::MAXMAGNITUDE))
            std::abort();
        if (i > 1 && s->obsvalue[i] < s->obsvalue[i - 1]) std::abort();
        if (morvik::fitname(s->obskey[i]) != s->obsname[i]) std::abort();
    }
    return 0;
}
