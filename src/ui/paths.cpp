/*
 * Composes file paths and file-dialog patterns from a folder, a results title and the boundary
 * suffix list.
 */
#include "ui/paths.h"

#include "boundaries/boundaries.h"
#include "state/utf8.h"
#include "ui/widgets.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace morvik::ui {

QString folderprefix(const QString& folder) {
    const QChar sep = QDir::separator();
    QString prefix = QDir::toNativeSeparators(folder);
    // One trailing separator is removed, so "data/" and "data" both give "data/" followed by a
    // file name.
    if (prefix.endsWith(sep)) prefix.chop(1);
    return prefix + sep;
}

QString proposedsavename(const QString& prefix, std::string_view title,
                         std::string_view extension) {
    constexpr std::size_t titlechars = 8;
    // Only a prefix of the title is kept, cut by utf8prefix.
    QString name = qtext(utf8prefix(title, titlechars));
    // Either would cut the path short: "/" starts another folder, NUL ends it.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QChar(QChar::Null), QLatin1Char('_'));
    // The extension alone would name a hidden file.
    if (name.isEmpty()) name = QStringLiteral("results");
    return prefix + name + qtext(extension);
}

QString boundarypatterns() {
    QStringList patterns;
    for (const char* suffix : BOUNDARY_SUFFIXES)
        patterns << QStringLiteral("*.") + QLatin1String(suffix);
    return patterns.join(QLatin1Char(' '));
}

bool isboundaryfile(const QString& path) {
    // Compared in lower case; QFileInfo takes the text after the last dot, so "a.tar.json" yields
    // "json".
    const QString suffix = QFileInfo(path).suffix().toLower();
    return std::any_of(BOUNDARY_SUFFIXES.begin(), BOUNDARY_SUFFIXES.end(),
                       [&suffix](const char* s) { return suffix == QLatin1String(s); });
}

} // namespace morvik::ui
