#pragma once
// The paths that the import and save windows compose from their lists.

#include <QString>

#include <string_view>

namespace morvik::ui {

// The folder's path ending with exactly one native separator.
QString folderprefix(const QString& folder);

// A prefix followed by a file name; an empty prefix leaves the bare name,
// which names the file in the working folder.
QString prefixedname(const QString& prefix, const QString& name);

// The proposed results file: prefix, the first 8 characters of the title,
// and the extension (".pdf" for a printed report saved instead).
QString proposedsavename(const QString& prefix, std::string_view title,
                         std::string_view extension = ".csv");

} // namespace morvik::ui
