#pragma once
// What the tools that walk the real windows share: the program's windows over
// a fresh state, the boxes along the road answered unseen, and the user's
// moves on the shown windows by objectName. A step that cannot be done ends
// the tool, as nothing after it could be shown or timed.

#include "state/appstate.h"
#include "ui/desktop.h"
#include "ui/navigator.h"

#include <QApplication>
#include <QListWidget>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace morvik::ui {

// The program as it starts, its data folder beside it. The boxes along the
// road ("Data successfully imported." and the format warning) would cover
// the windows; they are answered OK unseen.
struct Road {
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    Navigator nav{*state, programdatafolder()};

    Road() {
        QApplication::setQuitOnLastWindowClosed(false);
        nav.desktop().setanswerer([](const ShownBox&) { return Reply::Ok; });
    }
};

// The control of that name in a shown window of that name.
template <class T> T& find(const char* window, const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != QLatin1String(window) || !w->isVisible()) continue;
        if (auto* found = w->findChild<T*>(QLatin1String(name))) return *found;
    }
    std::fprintf(stderr, "no %s in a shown %s\n", name, window);
    std::exit(1);
}

// Makes the entry of that text the current one of a list.
inline void pick(const char* window, const char* list, const QString& text) {
    auto& l = find<QListWidget>(window, list);
    const auto items = l.findItems(text, Qt::MatchExactly);
    if (items.isEmpty()) std::exit(1);
    l.setCurrentItem(items.front());
}

} // namespace morvik::ui
