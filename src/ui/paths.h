#pragma once
// The paths that the import and save windows compose from their lists.

#include <QString>

#include <string_view>

namespace morvik::ui {

// The folder's path ending with exactly one native separator; a file name
// appended to it names a file in that folder.
QString folderprefix(const QString& folder);

// The proposed results file: prefix, the first 8 characters of the title,
// and the extension (".pdf" for a printed report saved instead). A "/" or a
// NUL among those characters becomes "_", and an empty title gives
// "results".
QString proposedsavename(const QString& prefix, std::string_view title,
                         std::string_view extension = ".csv");

// A file dialog's patterns for boundary files: "*.geojson *.json ...".
QString boundarypatterns();

// Whether the file's suffix is one that boundary files carry.
bool isboundaryfile(const QString& path);

} // namespace morvik::ui
