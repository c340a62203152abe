#pragma once
// The three-state data set classed into two classes, as the results window,
// the report and the results file show it.

#include "import/importer.h"
#include "state/appstate.h"

namespace morvik {

inline AppState sampleclassing() {
    AppState s;
    loadrecords(s, {{"Arkansas", 458}, {"Maine", 6732}, {"Wisconsin", 23}}, "Sample data");
    newclasstable(s, 2);
    s.methodname = "Equal Interval";
    s.classlow[1] = 23;
    s.classhigh[1] = 3377.5;
    s.classcount[1] = 2;
    s.classlow[2] = 3377.6;
    s.classhigh[2] = 6732;
    s.classcount[2] = 1;
    s.obsclass[1] = 1;
    s.obsclass[2] = 1;
    s.obsclass[3] = 2;
    return s;
}

} // namespace morvik
