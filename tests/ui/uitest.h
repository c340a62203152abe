#pragma once
// What the window tests share: a window set over a fresh state whose message
// boxes are recorded instead of shown.

#include "state/appstate.h"
#include "ui/filelists.h"
#include "ui/importer.h"
#include "ui/intro.h"
#include "ui/platform.h"
#include "ui/windows.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <vector>

namespace morvik::ui {

struct shell {
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::vector<shownbox> boxes;
    windows nav;

    explicit shell(const QString& datafolder = QStringLiteral(MORVIK_UITESTDATA "/velder"))
        : nav(*state, datafolder) {
        nav.services().setanswerer([this](const shownbox& b) { boxes.push_back(b); });
    }
};

template <class T> T* child(QWidget& w, const char* name) {
    T* found = w.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) qFatal("no %s in %s", name, qPrintable(w.objectName()));
    return found;
}

// Clicks an entry of a list as the user would.
inline bool clickitem(QListWidget& list, const QString& text) {
    const auto found = list.findItems(text, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    list.scrollToItem(found.front());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(found.front()).center());
    return true;
}

// Every entry of a list, top to bottom.
inline QStringList listitems(QListWidget& list) {
    QStringList all;
    for (int i = 0; i < list.count(); ++i)
        all.append(list.item(i)->text());
    return all;
}

// Import Data, then a file of folder (none: the folder alone) under the
// title, as the user does it through the import window.
inline importer& importthrough(shell& sh, const QString& folder, const QString& file,
                               const QString& title) {
    child<QAction>(sh.nav.get<intro>(), "import")->trigger();
    importer& win = sh.nav.get<importer>();
    child<folderlist>(win, "Dir1")->setpath(folder);
    if (!file.isEmpty() && !clickitem(*child<QListWidget>(win, "File1"), file))
        qFatal("no file %s in %s", qPrintable(file), qPrintable(folder));
    auto* text = child<QLineEdit>(win, "Text1");
    text->clear();
    QTest::keyClicks(text, title);
    QTest::mouseClick(child<QPushButton>(win, "start"), Qt::LeftButton);
    return win;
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
