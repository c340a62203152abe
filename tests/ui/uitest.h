#pragma once
// What the window tests share: a navigator over a fresh state whose message
// boxes are recorded instead of shown, the tests' own look at its windows
// (which never creates one), and the user's moves: a menu item, a button, an
// entry of a list.

#include "classing/classing.h"
#include "import/importer.h"
#include "state/appstate.h"
#include "ui/classingwindow.h"
#include "ui/desktop.h"
#include "ui/filelists.h"
#include "ui/importwindow.h"
#include "ui/mainwindow.h"
#include "ui/navigator.h"
#include "ui/resultswindow.h"
#include "ui/widgets.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <unistd.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace morvik::ui {

// The tests' accessor of the navigator's windows.
struct WindowProbe {
    template <class W> static W* existing(const Navigator& nav) { return nav.existing<W>(); }
};

struct Shell {
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::vector<ShownBox> boxes;
    // What the user answers to a Yes/No box; the other boxes' replies are
    // never read.
    Reply yesno = Reply::No;
    Navigator nav;

    explicit Shell(const QString& datafolder = QStringLiteral(MORVIK_UITESTDATA "/velder"))
        : nav(*state, datafolder) {
        nav.desktop().setanswerer([this](const ShownBox& b) {
            boxes.push_back(b);
            return b.style == BOX_YESNO ? yesno : Reply::Ok;
        });
    }
};

// The window of class W if the program has created it, shown or hidden;
// null otherwise. Never creates one.
template <class W> W* existing(const Shell& sh) {
    return WindowProbe::existing<W>(sh.nav);
}

// Whether a window of class W exists and is shown; never creates one.
template <class W> bool shown(const Shell& sh) {
    const W* w = existing<W>(sh);
    return w != nullptr && w->isVisible();
}

// The window of class W that the user's last move opened; ends the test
// program when there is none shown, as nothing further could be checked.
template <class W> W& opened(const Shell& sh) {
    W* w = existing<W>(sh);
    if (w == nullptr || !w->isVisible()) qFatal("no %s is shown", W::NAME);
    return *w;
}

template <class T> T* child(QWidget& w, const char* name) {
    T* found = w.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) qFatal("no %s in %s", name, qPrintable(w.objectName()));
    return found;
}

// Whether the menu item or, when there is none of that name, the control
// can be used.
inline bool enabled(QWidget& w, const char* name) {
    if (auto* action = w.findChild<QAction*>(QString::fromLatin1(name))) return action->isEnabled();
    return child<QWidget>(w, name)->isEnabled();
}

// Chooses a menu item as the user would: false, and nothing chosen, when the
// window has no such item, or it or a menu it lies in is disabled.
[[nodiscard]] inline bool trigger(QWidget& w, const char* name) {
    auto* action = w.findChild<QAction*>(QString::fromLatin1(name));
    if (action == nullptr || !action->isEnabled()) return false;
    for (QObject* up = action->parent(); up != nullptr; up = up->parent()) {
        if (auto* menu = qobject_cast<QMenu*>(up); menu && !menu->menuAction()->isEnabled())
            return false;
    }
    action->trigger();
    return true;
}

// A shell with these records imported and the main window shown.
struct Loaded : Shell {
    explicit Loaded(const std::vector<Record>& rows, const char* title = "Test Data") {
        loadrecords(*state, rows, title);
        nav.showmain();
        nav.dataimported();
    }
    // The main window, shown or hidden behind another.
    MainWindow& main() { return *existing<MainWindow>(*this); }
    // A menu item of the main window; false when it is off.
    [[nodiscard]] bool menu(const char* item) { return trigger(main(), item); }
};

// The state's records classed by the core into two quantiles, and the
// results window showing them.
inline ResultsWindow& quantilesintwo(Shell& sh) {
    AppState& s = *sh.state;
    newclasstable(s, 2);
    s.method = static_cast<std::int16_t>(Method::Quantiles);
    if (!computelimits(s).done) qFatal("no limits");
    assignclasses(s);
    sh.nav.showresults();
    return opened<ResultsWindow>(sh);
}

// Clicks a button as the user would: false, and nothing clicked, when the
// window has no such button or it is disabled.
[[nodiscard]] inline bool click(QWidget& w, const char* name) {
    auto* button = w.findChild<QPushButton*>(QString::fromLatin1(name));
    if (button == nullptr || !button->isEnabled()) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// File dialogs and list questions answered from queues, as a user would
// answer them, and each question kept. An empty queue answers Cancel.
struct QueuedAnswers {
    std::deque<QString> files;
    std::vector<FileQuestion> asked;
    std::deque<int> choices;
    std::vector<ChoiceQuestion> offered;

    void answer(Desktop& desktop) {
        desktop.setfileanswerer([this](const FileQuestion& q) {
            asked.push_back(q);
            if (files.empty()) return QString();
            const QString path = files.front();
            files.pop_front();
            return path;
        });
        desktop.setchoiceanswerer([this](const ChoiceQuestion& q) {
            offered.push_back(q);
            if (choices.empty()) return -1;
            const int c = choices.front();
            choices.pop_front();
            return c;
        });
    }
};

inline QByteArray filebytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file holding "earlier" at folder/name with a second hard link,
// folder/link: what a save must refuse to replace. Empty when it cannot be made.
inline QString hardlinked(const QDir& folder, const QString& name, const QString& link) {
    const QString path = folder.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write("earlier") != 7) return {};
    f.close();
    if (::link(QFile::encodeName(path).constData(),
               QFile::encodeName(folder.filePath(link)).constData()) != 0)
        return {};
    return path;
}

inline QString labeltext(QWidget& w, const char* name) {
    return child<QLabel>(w, name)->text();
}

// Clicks an entry of a list as the user would.
[[nodiscard]] inline bool clickitem(QListWidget& list, const QString& text) {
    const auto found = list.findItems(text, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    list.scrollToItem(found.front());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(found.front()).center());
    return true;
}

// A number of classes and a method clicked in the classing window; false
// when either is not there to click.
[[nodiscard]] inline bool pickclassing(ClassingWindow& w, const QString& number,
                                       const QString& method) {
    return clickitem(*child<QListWidget>(w, ClassingWindow::NUMBERS), number) &&
           clickitem(*child<QListWidget>(w, ClassingWindow::METHODS), method);
}

// How many entries a list holds, a list box of items or a view over lines.
inline int listcount(const QAbstractItemView& list) {
    return list.model()->rowCount();
}

// Every entry of a list, top to bottom, as it shows it.
inline QStringList listitems(const QAbstractItemView& list) {
    QStringList all;
    for (int i = 0; i < listcount(list); ++i)
        all.append(list.model()->index(i, 0).data().toString());
    return all;
}

// The rows of a list of named lines as the list shows them.
inline QStringList shownrows(const std::vector<std::string>& rows) {
    QStringList shown;
    for (const std::string& row : rows)
        shown.append(shownrow(row));
    return shown;
}

// Whether a row of a list shows its text whole across: the text, as wide as
// the list's font draws it, with the style's margins on both sides, fits the
// row's rectangle, and that lies within the list's viewport, with nothing
// left to scroll sideways.
inline bool shownwhole(const QAbstractItemView& list, int row) {
    const QModelIndex index = list.model()->index(row, 0);
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    const int textwidth = list.fontMetrics().horizontalAdvance(index.data().toString());
    const QRect rect = list.visualRect(index);
    return textwidth + 2 * margin <= rect.width() && rect.left() >= 0 &&
           rect.right() < list.viewport()->width() && list.horizontalScrollBar()->maximum() == 0;
}

// Types over what a box holds, key by key.
inline void retype(QLineEdit& box, const QString& text) {
    box.clear();
    QTest::keyClicks(&box, text);
}

// Import Data, then a file of folder (none: the folder alone) under the
// title, as the user does it through the import window. The main window
// must be shown.
inline ImportWindow& importthrough(Shell& sh, const QString& folder, const QString& file,
                                   const QString& title) {
    if (!trigger(opened<MainWindow>(sh), MainWindow::IMPORT)) qFatal("Import Data is off");
    ImportWindow& win = opened<ImportWindow>(sh);
    child<FolderList>(win, FileChooser::FOLDERS)->setpath(folder);
    if (!file.isEmpty() && !clickitem(*child<QListWidget>(win, FileChooser::FILES), file))
        qFatal("no file %s in %s", qPrintable(file), qPrintable(folder));
    retype(*child<QLineEdit>(win, ImportWindow::TITLE), title);
    if (!click(win, ImportWindow::START)) qFatal("Import is off");
    return win;
}

// Presses a key as the user does: the control with the window's focus gets
// it first, and the window gets what that control leaves.
inline void press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* focus = window.focusWidget();
    QTest::keyClick(focus != nullptr ? focus : &window, key, mods);
}

// Types text, key by key, into the control with the window's focus.
inline void typekeys(QWidget& window, const QString& text) {
    QWidget* focus = window.focusWidget();
    QTest::keyClicks(focus != nullptr ? focus : &window, text);
}

// The objectName of the control with the window's focus; empty when none.
inline QString focusname(QWidget& window) {
    const QWidget* focus = window.focusWidget();
    return focus != nullptr ? focus->objectName() : QString();
}

// Lets windows closed through their frame go.
inline void flushdeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace morvik::ui

// The test program's main: offscreen unless a platform is set.
#define MORVIK_UI_TEST_MAIN(TestClass)                                                             \
    int main(int argc, char** argv) {                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        QApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
