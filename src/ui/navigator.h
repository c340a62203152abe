#pragma once
// The navigator: owns the windows and every move between them.
//
// Each window is created when it is first needed, then only hidden and
// shown, and created afresh after the user has closed it through its frame.
// A window knows no other window: it does its own work and asks for what
// comes next through its signals, which the navigator connects to the named
// steps below when it creates the window. What one window needs from another
// (the method caption for the results) the step hands over.
//
// Adding a window: the window class, a make<> line in navigator.cpp that
// creates it with what it uses and connects its signals, and the step or two
// that open it. src/ui/README.md gives the naming rule and the glossary.

#include "state/appstate.h"
#include "ui/desktop.h"
#include "ui/layerload.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>
#include <typeindex>
#include <typeinfo>

namespace morvik::ui {

class Navigator : public QObject {
    Q_OBJECT
  public:
    // folder is the data folder with the help texts and the picture.
    Navigator(AppState& s, const QString& folder);
    ~Navigator() override;
    Navigator(const Navigator&) = delete;
    Navigator& operator=(const Navigator&) = delete;

    Desktop& desktop() { return desktop_; }

    // The main window, maximized and in front: program start, the results
    // window's OK, the graph's Return, and whenever no other window is left.
    void showmain();
    // Ends the program at once: File, Quit; the main window's frame; the
    // results window's Quit.
    void quit();

    // File, Import Data, after the format warning.
    void openimport();
    // File, Import Table.
    void opentable();
    // Observations imported from a boundary layer: the map window reads the
    // layer, joined by their key, for when it opens.
    void layerimported(const LayerPick& pick);
    // A successful import: View and Class become available, and the graph of
    // the data before is erased.
    void dataimported();
    // About and Bibliography: the text window with this text at this size.
    void showtext(const QString& text, double points);

    // View, List Data.
    void openlisting();
    // View, Graph Data (false) and the results window's Graph (true). The
    // main window hides; the results window stays open behind.
    void showgraph(bool fromresults);
    // The graph's Return: back to where the graph was opened from.
    void returnfromgraph();

    // Class.
    void openclassing();
    // The method pick "User-Defined".
    void openlimits();
    // A new number of classes: a shown limits window lists the new classes.
    void followclasstable();
    // A classing is done: the classing window hides, and the limits window
    // too when the method is User-Defined; the results window is filled and
    // shown, captioned methodcaption; a shown map window takes the classes.
    void classed(const QString& methodcaption);
    // The classing or limits window's classing is done: classed, captioned
    // with what the classing window's method box holds.
    void showresults();

    // The results window's Compare.
    void opencomparison();

    // The results window's Save.
    void opensave();
    // The results window's Map: the map window, coloured by the classing.
    void openmap();
    // The results window's OK: the classing window's lists emptied, then the
    // main window.
    void closeresults();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The window tests' own accessor, defined beside them.
    friend struct WindowProbe;

    // The window of class W, created when it does not exist yet.
    template <class W> W& get();
    // The window of class W if it exists, else null; creates nothing.
    template <class W> W* existing() const;
    // How each window is created and connected; one per window class.
    template <class W> W* make();

    void adopt(QWidget* w);
    void discard(QWidget* w);

    AppState& state_;
    // The classing the results window shows, which Print and Save write.
    ClassTable shown_;
    Desktop desktop_;
    std::map<std::type_index, QPointer<QWidget>> slots_;
};

template <class W> W* Navigator::existing() const {
    const auto found = slots_.find(std::type_index(typeid(W)));
    return found == slots_.end() ? nullptr : static_cast<W*>(found->second.data());
}

} // namespace morvik::ui
