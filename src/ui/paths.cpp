#include "ui/paths.h"

#include "state/utf8.h"
#include "ui/widgets.h"

#include <QDir>

namespace morvik::ui {

QString folderprefix(const QString& folder) {
    const QChar sep = QDir::separator();
    QString prefix = QDir::toNativeSeparators(folder);
    if (prefix.endsWith(sep)) prefix.chop(1);
    return prefix + sep;
}

QString proposedsavename(const QString& prefix, std::string_view title,
                         std::string_view extension) {
    constexpr std::size_t titlechars = 8;
    return prefix + qtext(utf8prefix(title, titlechars)) + qtext(extension);
}

} // namespace morvik::ui
