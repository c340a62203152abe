/*
 * Provides helpers that create named labels, buttons and actions, route a list's picks to a
 * callback, and turn the core's UTF-8 strings into Qt text.
 */
#include "ui/widgets.h"

#include "state/appstate.h"
#include "state/utf8.h"

#include <QAction>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>

namespace morvik::ui {

QLabel* makelabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = named(new QLabel(text, parent), name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* makebutton(QWidget* parent, const char* name, const QString& caption) {
    return named(new QPushButton(caption, parent), name);
}

QAction* makeaction(QObject* parent, const char* name, const QString& caption) {
    return named(new QAction(caption, parent), name);
}

void onpick(QListWidget& list, const std::function<void(int)>& pick) {
    QObject::connect(&list, &QListWidget::itemClicked, &list,
                     [&list, pick](QListWidgetItem* item) { pick(list.row(item)); });
    // Keys move the selection too. A mouse press selects before its click
    // arrives, and a focus change moves the current row without selecting.
    QObject::connect(&list, &QListWidget::itemSelectionChanged, &list, [&list, pick] {
        const auto selected = list.selectedItems();
        // Only selection changes made with no mouse button held count as a pick, so a mouse press
        // does not pick before its click picks again.
        if (!selected.isEmpty() && QGuiApplication::mouseButtons() == Qt::NoButton)
            pick(list.row(selected.front()));
    });
}

QString qtext(std::string_view text) {
    // The length is passed explicitly, so a view with no terminating zero, or with embedded zeros,
    // converts exactly.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList qtexts(const std::vector<std::string>& lines) {
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        shown.append(qtext(line));
    return shown;
}

QString shownrow(std::string_view row) {
    // The NAMELEN-long UTF-8 prefix is isolated; the rest of the row, from where that prefix ends,
    // is appended as it is.
    const std::string_view name = utf8prefix(row, NAMELEN);
    return qtext(isolatedname(name).append(row.substr(name.size())));
}

} // namespace morvik::ui
