#pragma once
// Small pieces every window uses to build its controls and show core texts.

#include <QLabel>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

namespace morvik::ui {

// Gives a control the name by which tests and the other windows find it.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A named label that shows its text as it stands, never as markup.
QLabel* makelabel(QWidget* parent, const char* name, const QString& text = {});

// The core's UTF-8 texts as the toolkit shows them.
QString qtext(std::string_view text);
QStringList qtexts(const std::vector<std::string>& lines);

} // namespace morvik::ui
