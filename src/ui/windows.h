#pragma once
// The set of windows: creates each window when it is first needed, then only
// hides and shows it, and creates it afresh after the user has closed it
// through its frame.
//
// A window class W is a top-level QWidget whose constructor takes
// (morvik::AppState&, morvik::ui::windows&); get<W>() then creates it on
// first use, with nothing to register. Its handlers reach the state through
// the reference they were given and the other windows through get<>().

#include "state/appstate.h"
#include "ui/platform.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>
#include <typeindex>
#include <typeinfo>

namespace morvik::ui {

class intro;

class windows : public QObject {
    Q_OBJECT
  public:
    // folder is the data folder with the help texts and the picture.
    windows(AppState& s, const QString& folder);
    ~windows() override;
    windows(const windows&) = delete;
    windows& operator=(const windows&) = delete;

    AppState& state() { return state_; }
    platform& services() { return services_; }

    // The window of class W, created (running its creation steps) when it
    // does not exist yet.
    template <class W> W& get();
    // The window of class W if it exists, else null; creates nothing.
    template <class W> W* existing();
    // Shows a window modeless and brings it to the front.
    static void present(QWidget& w);

    // Program start: the main window, maximized.
    void start();
    // The main window again, maximized and in front: the results window's
    // OK, the graph's Return, and whenever no other window is left.
    void showmain();
    // Ends the program at once: File, Quit; the main window's frame; the
    // results window's Quit.
    void quit();

    // After a successful import: View and Class become available.
    void dataimported();

    // The main window's hooks into the windows of classing and output. Each
    // opens its window through get<>() and present().
    void openlister();                  // View, List Data
    void opengrapher(bool fromresults); // View, Graph Data; the results window's Graph
    void openclasser();                 // Class
    // Shows the results window as it was left: the graph window's Return.
    void showreporter();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void adopt(QWidget* w);
    void discard(QWidget* w);

    AppState& state_;
    platform services_;
    std::map<std::type_index, QPointer<QWidget>> slots_;
};

template <class W> W& windows::get() {
    QPointer<QWidget>& slot = slots_[std::type_index(typeid(W))];
    if (slot.isNull()) {
        auto* w = new W(state_, *this);
        adopt(w);
        slot = w;
    }
    return static_cast<W&>(*slot);
}

template <class W> W* windows::existing() {
    const auto found = slots_.find(std::type_index(typeid(W)));
    return found == slots_.end() ? nullptr : static_cast<W*>(found->second.data());
}

} // namespace morvik::ui
