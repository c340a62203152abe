#include "ui/reporter.h"

#include "ui/windows.h"

namespace morvik::ui {

reporter::reporter(AppState& s, windows& nav) : state_(s), nav_(nav) {
    setObjectName(QStringLiteral("reporter"));
    setWindowTitle(QStringLiteral("Results"));
}

} // namespace morvik::ui
