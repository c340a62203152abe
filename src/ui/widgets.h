#pragma once
// Small pieces every window uses to build its controls and show core texts.

#include <QLabel>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QListWidget;
class QPushButton;

namespace morvik::ui {

// Gives a control the name by which tests and scripts find it.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A named label that shows its text as it stands, never as markup.
QLabel* makelabel(QWidget* parent, const char* name, const QString& text = {});
QPushButton* makebutton(QWidget* parent, const char* name, const QString& caption);
QAction* makeaction(QObject* parent, const char* name, const QString& caption);

// Calls pick with the row a click or a key chose in the list. A click on the
// row already chosen picks it again, as the user meant it.
void onpick(QListWidget& list, const std::function<void(int)>& pick);

// The core's UTF-8 texts as the toolkit shows them.
QString qtext(std::string_view text);
QStringList qtexts(const std::vector<std::string>& lines);

// A list row that starts with an observation's name, all NAMELEN characters
// of it, as a list shows it: the name an isolated run, so that its own text
// direction cannot reorder the rest of the row.
QString shownrow(std::string_view row);

} // namespace morvik::ui
