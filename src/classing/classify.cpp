/*
 * Runs one classing request against the AppState in a fixed order: a new class table, the method
 * recorded, typed limits copied in, then computelimits and, only on success, assignclasses.
 */
#include "classing/classing.h"

#include <cstddef>
#include <cstdint>

namespace morvik {

namespace {

void recordmethod(AppState& s, Method m) {
    s.method = static_cast<std::int16_t>(m);
    const auto code = static_cast<std::size_t>(m);
    // Method codes 1..METHODNAMES.size() map to the name at code - 1; any other code leaves the
    // name empty.
    s.methodname = code >= 1 && code <= METHODNAMES.size() ? std::string(METHODNAMES[code - 1])
                                                           : std::string();
}

void settyped(AppState& s, const std::vector<TypedLimits>& typed) {
    const int given = static_cast<int>(typed.size());
    // Copies only classes 1..min(nclasses, typed.size()): with 5 classes and 3 typed limits,
    // classes 4 and 5 keep what newclasstable gave them.
    for (int i = 1; i <= s.nclasses && i <= given; ++i) {
        s.classlow[i] = typed[static_cast<std::size_t>(i - 1)].low;
        s.classhigh[i] = typed[static_cast<std::size_t>(i - 1)].high;
    }
}

} // namespace

ClassingOutcome classify(AppState& s, const ClassingRequest& r) {
    newclasstable(s, r.classes);
    recordmethod(s, r.method);
    if (r.method == Method::UserDefined) {
        settyped(s, r.typed);
        // The check comes before computelimits, so a refusal returns without assignclasses having
        // run.
        if (r.checktyped)
            if (const int reversed = firstreversedclass(s))
                return {false, std::string(LIMITS_REVERSED), reversed};
    }
    // For UserDefined, computelimits keeps the limits just typed.
    ClassingResult limits = computelimits(s);
    if (!limits.done) return {false, std::move(limits.message), 0};
    assignclasses(s);
    return {};
}

} // namespace morvik
