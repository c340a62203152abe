#include "ui/paths.h"

#include "state/utf8.h"

#include <QDir>

namespace morvik::ui {

QString folderprefix(const QString& folder) {
    const QChar sep = QDir::separator();
    QString prefix = QDir::toNativeSeparators(folder);
    if (prefix.endsWith(sep)) prefix.chop(1);
    return prefix + sep;
}

QString prefixedname(const QString& prefix, const QString& name) {
    return prefix + name;
}

QString proposedsavename(const QString& prefix, std::string_view title) {
    constexpr std::size_t titlechars = 8;
    const std::string_view head = utf8prefix(title, titlechars);
    return prefix + QString::fromUtf8(head.data(), static_cast<qsizetype>(head.size())) +
           QStringLiteral(".csv");
}

} // namespace morvik::ui
