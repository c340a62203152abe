/*
 * Creates each window on demand through a per-class make<> that connects the window's signals to
 * the navigator's steps, then carries out every move between windows. get<W> keeps one QPointer
 * per window class in slots_, keyed by the class's type_index, and makes and adopts a window
 * whenever that slot is empty or its window has been deleted. adopt gives every window but the
 * main one delete-on-close and filters its events, so a Close either quits or clears the slot
 * through discard. The steps read and write state_ and shown_, and reach other windows through
 * existing<W>, which never creates one.
 */
#include "ui/navigator.h"

#include "ui/classingwindow.h"
#include "ui/comparisonwindow.h"
#include "ui/graphwindow.h"
#include "ui/importwindow.h"
#include "ui/limitswindow.h"
#include "ui/listingwindow.h"
#include "ui/mainwindow.h"
#include "ui/mapwindow.h"
#include "ui/resultswindow.h"
#include "ui/savewindow.h"
#include "ui/tablewindow.h"
#include "ui/textwindow.h"

#include <QCoreApplication>
#include <QEvent>

namespace morvik::ui {

// How each window is created, with only what it uses, and where its
// requests lead: together with the steps below, the whole map of moves.

template <> MainWindow* Navigator::make<MainWindow>() {
    auto* w = new MainWindow(desktop_);
    connect(w, &MainWindow::importrequested, this, &Navigator::openimport);
    connect(w, &MainWindow::tablerequested, this, &Navigator::opentable);
    connect(w, &MainWindow::textrequested, this, &Navigator::showtext);
    connect(w, &MainWindow::listingrequested, this, &Navigator::openlisting);
    // The main window's graph passes false, so the graph's Return leads back to the main window
    // rather than to the results.
    connect(w, &MainWindow::graphrequested, this, [this] { showgraph(false); });
    connect(w, &MainWindow::classingrequested, this, &Navigator::openclassing);
    connect(w, &MainWindow::quitrequested, this, &Navigator::quit);
    return w;
}

template <> TextWindow* Navigator::make<TextWindow>() {
    return new TextWindow;
}

template <> ImportWindow* Navigator::make<ImportWindow>() {
    auto* w = new ImportWindow(state_, desktop_);
    connect(w, &ImportWindow::imported, this, &Navigator::dataimported);
    return w;
}

template <> TableWindow* Navigator::make<TableWindow>() {
    auto* w = new TableWindow(state_, desktop_);
    connect(w, &TableWindow::imported, this, &Navigator::dataimported);
    connect(w, &TableWindow::layerimported, this, &Navigator::layerimported);
    return w;
}

template <> ListingWindow* Navigator::make<ListingWindow>() {
    return new ListingWindow(state_);
}

template <> GraphWindow* Navigator::make<GraphWindow>() {
    auto* w = new GraphWindow(state_);
    connect(w, &GraphWindow::returned, this, &Navigator::returnfromgraph);
    return w;
}

template <> ClassingWindow* Navigator::make<ClassingWindow>() {
    auto* w = new ClassingWindow(state_, desktop_);
    connect(w, &ClassingWindow::userdefinedchosen, this, &Navigator::openlimits);
    connect(w, &ClassingWindow::classtablechanged, this, &Navigator::followclasstable);
    connect(w, &ClassingWindow::classed, this, &Navigator::showresults);
    return w;
}

template <> LimitsWindow* Navigator::make<LimitsWindow>() {
    auto* w = new LimitsWindow(state_, desktop_);
    connect(w, &LimitsWindow::classed, this, &Navigator::showresults);
    return w;
}

template <> ResultsWindow* Navigator::make<ResultsWindow>() {
    // The results and save windows are both handed shown_, which classed replaces before the
    // results window is filled.
    auto* w = new ResultsWindow(state_, shown_, desktop_);
    connect(w, &ResultsWindow::graphrequested, this, [this] { showgraph(true); });
    connect(w, &ResultsWindow::saverequested, this, &Navigator::opensave);
    connect(w, &ResultsWindow::comparerequested, this, &Navigator::opencomparison);
    connect(w, &ResultsWindow::maprequested, this, &Navigator::openmap);
    connect(w, &ResultsWindow::quitrequested, this, &Navigator::quit);
    connect(w, &ResultsWindow::finished, this, &Navigator::closeresults);
    return w;
}

template <> ComparisonWindow* Navigator::make<ComparisonWindow>() {
    auto* w = new ComparisonWindow(state_, desktop_);
    connect(w, &ComparisonWindow::classtablechanged, this, &Navigator::followclasstable);
    // The comparison supplies its own caption and goes straight to classed, while the classing and
    // limits windows go through showresults.
    connect(w, &ComparisonWindow::classed, this, &Navigator::classed);
    return w;
}

template <> SaveWindow* Navigator::make<SaveWindow>() {
    return new SaveWindow(state_, shown_, desktop_);
}

template <> MapWindow* Navigator::make<MapWindow>() {
    return new MapWindow(state_, desktop_);
}

template <class W> W& Navigator::get() {
    // operator[] adds an empty pointer on a class's first request; isNull is also true once a
    // delete-on-close window has been deleted, because QPointer clears itself.
    QPointer<QWidget>& slot = slots_[std::type_index(typeid(W))];
    if (slot.isNull()) {
        W* w = make<W>();
        adopt(w);
        slot = w;
    }
    // The cast holds because the slot for typeid(W) is only ever filled with the W that make<W>
    // returned.
    return static_cast<W&>(*slot);
}

Navigator::Navigator(AppState& s, const QString& folder) : state_(s), desktop_(folder) {}

Navigator::~Navigator() {
    // Windows already deleted leave a null pointer, and deleting null does nothing; the main
    // window, never deleted on close, ends here.
    for (auto& [type, w] : slots_)
        delete w.data();
}

void Navigator::showmain() {
    MainWindow& main = get<MainWindow>();
    main.showMaximized();
    main.raise();
    main.activateWindow();
}

void Navigator::quit() {
    // exit() leaves the loop without closing the windows one by one first.
    QCoreApplication::exit(0);
}

void Navigator::openimport() {
    present(get<ImportWindow>());
}

void Navigator::opentable() {
    present(get<TableWindow>());
}

void Navigator::layerimported(const LayerPick& pick) {
    get<MapWindow>().uselayer(pick);
}

void Navigator::dataimported() {
    get<MainWindow>().enabledata();
    if (ComparisonWindow* w = existing<ComparisonWindow>()) w->dataimported();
    if (GraphWindow* w = existing<GraphWindow>()) w->erase();
}

void Navigator::showtext(const QString& text, double points) {
    TextWindow& w = get<TextWindow>();
    present(w);
    w.showtext(text, points);
}

void Navigator::openlisting() {
    get<ListingWindow>().open();
}

void Navigator::showgraph(bool fromresults) {
    // Kept in the shared state so that returnfromgraph, called later from the graph window's
    // signal, knows where to go back to.
    state_.fromresults = fromresults;
    get<MainWindow>().hide();
    get<GraphWindow>().open();
}

void Navigator::returnfromgraph() {
    if (state_.fromresults)
        present(get<ResultsWindow>());
    else
        showmain();
}

void Navigator::openclassing() {
    get<ClassingWindow>().open();
}

void Navigator::openlimits() {
    get<LimitsWindow>().showuserlimits();
}

void Navigator::followclasstable() {
    // The limits window must never address a class that no longer exists.
    if (LimitsWindow* w = existing<LimitsWindow>(); w != nullptr && w->isVisible()) w->refill();
}

void Navigator::showresults() {
    const ClassingWindow* classing = existing<ClassingWindow>();
    // With no classing window ever created, the results get an empty caption.
    classed(classing != nullptr ? classing->methodtext() : QString());
}

void Navigator::classed(const QString& methodcaption) {
    if (ClassingWindow* w = existing<ClassingWindow>()) w->hide();
    // The limits window is hidden only for the User-Defined method; otherwise it is left as it is.
    if (LimitsWindow* w = existing<LimitsWindow>();
        w != nullptr && methodof(state_) == Method::UserDefined)
        w->hide();
    // Replaced before the results window is fetched, so a results window created by this get is
    // made with the new classing.
    shown_ = classtable(state_);
    get<ResultsWindow>().showresults(methodcaption);
    // A hidden or never-opened map window is left alone.
    if (MapWindow* w = existing<MapWindow>(); w != nullptr && w->isVisible()) w->recolour();
}

void Navigator::opencomparison() {
    get<ComparisonWindow>().open();
}

void Navigator::opensave() {
    present(get<SaveWindow>());
}

void Navigator::openmap() {
    get<MapWindow>().open();
}

void Navigator::closeresults() {
    if (ClassingWindow* w = existing<ClassingWindow>()) w->clearlists();
    showmain();
}

void Navigator::adopt(QWidget* w) {
    // The main window is exempt because closing it quits the program; the destructor deletes it.
    if (qobject_cast<MainWindow*>(w) == nullptr) w->setAttribute(Qt::WA_DeleteOnClose);
    w->installEventFilter(this);
}

bool Navigator::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the Close before the window handles it; returning the base result lets the
    // event carry on to the window.
    if (event->type() == QEvent::Close) {
        auto* w = static_cast<QWidget*>(watched);
        if (qobject_cast<MainWindow*>(w) != nullptr)
            quit();
        else
            discard(w);
    }
    return QObject::eventFilter(watched, event);
}

void Navigator::discard(QWidget* w) {
    // Clearing the slot makes the next get create a fresh window; othershown records whether any
    // other window is still visible.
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
