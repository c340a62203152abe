#include "ui/windows.h"

#include "ui/classer.h"
#include "ui/grapher.h"
#include "ui/intro.h"
#include "ui/listdata.h"
#include "ui/reporter.h"

#include <QCoreApplication>
#include <QEvent>

namespace morvik::ui {

windows::windows(AppState& s, const QString& folder) : state_(s), services_(folder) {}

windows::~windows() {
    for (auto& [type, w] : slots_)
        delete w.data();
}

void windows::present(QWidget& w) {
    w.show();
    w.raise();
    w.activateWindow();
}

void windows::start() {
    showmain();
}

void windows::showmain() {
    intro& main = get<intro>();
    main.showMaximized();
    main.raise();
    main.activateWindow();
}

void windows::quit() {
    // exit() leaves the loop without closing the windows one by one first.
    QCoreApplication::exit(0);
}

void windows::dataimported() {
    get<intro>().enabledata();
}

void windows::openlister() {
    get<listdata>().open();
}

void windows::opengrapher(bool fromresults) {
    state_.fromresults = fromresults;
    // Also when opened from the results window, which stays open behind.
    get<intro>().hide();
    get<grapher>().open();
}

void windows::openclasser() {
    get<classer>().open();
}

void windows::showreporter() {
    present(get<reporter>());
}

void windows::adopt(QWidget* w) {
    if (qobject_cast<intro*>(w) == nullptr) w->setAttribute(Qt::WA_DeleteOnClose);
    w->installEventFilter(this);
}

bool windows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close) {
        auto* w = static_cast<QWidget*>(watched);
        if (qobject_cast<intro*>(w) != nullptr)
            quit();
        else
            discard(w);
    }
    return QObject::eventFilter(watched, event);
}

void windows::discard(QWidget* w) {
    bool othershown = false;
    for (auto& [type, slot] : slots_) {
        if (slot == w)
            slot.clear();
        else if (slot && slot->isVisible())
            othershown = true;
    }
    // The main window may be hidden behind the graph; never leave the user
    // with no window at all.
    if (!othershown) showmain();
}

} // namespace morvik::ui
