// The road walked with the keyboard alone: the menus, the lists, Tab, Enter
// and Escape in every window.

#include "uitest.h"

#include "import/importer.h"
#include "ui/classingwindow.h"
#include "ui/desktop.h"
#include "ui/filelists.h"
#include "ui/importwindow.h"
#include "ui/mainwindow.h"
#include "ui/paths.h"
#include "ui/resultswindow.h"
#include "ui/savewindow.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <map>
#include <memory>

using namespace morvik;
using namespace morvik::ui;

namespace {

const QString SAMPLES = QFileInfo(QStringLiteral(MORVIK_SAMPLES)).canonicalFilePath();

// The working folder, in which the lists of a window made meanwhile start.
struct WorkingFolder {
    explicit WorkingFolder(const QString& folder) { QDir::setCurrent(folder); }
    ~WorkingFolder() { QDir::setCurrent(before); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    const QString before = QDir::currentPath();
};

// A key as the keyboard delivers it: to an open menu, else to the control
// with the focus.
void keyboard(Qt::Key key) {
    QWidget* popup = QApplication::activePopupWidget();
    QTest::keyClick(popup != nullptr ? popup : QApplication::focusWidget(), key);
}

// A menu item of the main window chosen with keys alone: Alt opens the menu
// bar, Right moves along it, Down opens a menu and goes down its items, and
// Enter chooses.
void menukeys(MainWindow& main, int right, int down) {
    if (!QTest::qWaitForWindowActive(&main)) qFatal("the main window is not active");
    QTest::keyPress(&main, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(&main, Qt::Key_Alt);
    for (int i = 0; i < right; ++i)
        keyboard(Qt::Key_Right);
    for (int i = 0; i < down; ++i)
        keyboard(Qt::Key_Down);
    keyboard(Qt::Key_Return);
}

const std::vector<Record> THREESTATES = {{"Maine", 6732}, {"Wisconsin", 23}, {"Arkansas", 458}};

QString currentfolder(FolderList& list) {
    const QListWidgetItem* item = list.currentItem();
    return item != nullptr ? QFileInfo(item->data(Qt::UserRole).toString()).fileName() : QString();
}

// The shown window of that name.
QWidget& shownwindow(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return *w;
    qFatal("no %s is shown", qPrintable(name));
}

// Opens the window named as the user reaches it, ready for its main button:
// the classing window with a number and a method picked, the limits window
// with a class picked, the results and save windows after a classing.
QWidget& reach(Shell& sh, const QString& name) {
    const auto classing = [&sh](const char* method) -> ClassingWindow& {
        sh.nav.openclassing();
        ClassingWindow& w = opened<ClassingWindow>(sh);
        if (!pickclassing(w, QStringLiteral(" 2"), QString::fromLatin1(method)))
            qFatal("cannot pick a classing");
        return w;
    };
    if (name == QLatin1String("aboutform")) sh.nav.showtext(QStringLiteral("About"), 12);
    if (name == QLatin1String("importer")) sh.nav.openimport();
    if (name == QLatin1String("tabler")) sh.nav.opentable();
    if (name == QLatin1String("listdata")) sh.nav.openlisting();
    if (name == QLatin1String("grapher")) sh.nav.showgraph(false);
    if (name == QLatin1String("classer")) classing("Equal Interval");
    if (name == QLatin1String("user")) {
        classing("User-Defined");
        if (!clickitem(*child<QListWidget>(shownwindow(name), "List1"), QStringLiteral(" 1")))
            qFatal("no class 1");
    }
    if (name == QLatin1String("reporter") || name == QLatin1String("saver") ||
        name == QLatin1String("mapper")) {
        if (!click(classing("Equal Interval"), ClassingWindow::OK)) qFatal("OK is off");
    }
    if (name == QLatin1String("saver")) sh.nav.opensave();
    if (name == QLatin1String("mapper")) sh.nav.openmap();
    return shownwindow(name);
}

// Watches every button of a window; says which ones were clicked.
struct ButtonSpies {
    explicit ButtonSpies(QWidget& w) {
        for (QPushButton* b : w.findChildren<QPushButton*>())
            spies.emplace(b->objectName(), std::make_unique<QSignalSpy>(b, &QPushButton::clicked));
    }
    QStringList clicked() const {
        QStringList names;
        for (const auto& [name, spy] : spies)
            for (qsizetype i = 0; i < spy->count(); ++i)
                names.append(name);
        return names;
    }
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
};

} // namespace

class keyboardtest : public QObject {
    Q_OBJECT
  private slots:
    // File, Import Data, a folder, a file and the title, with keys alone.
    void importwithkeys() {
        const WorkingFolder here(SAMPLES + QStringLiteral("/.."));
        Shell sh;
        sh.nav.showmain();
        MainWindow& main = opened<MainWindow>(sh);
        menukeys(main, 0, 1);
        QCOMPARE(sh.boxes.size(), std::size_t(1)); // the format warning
        ImportWindow& win = opened<ImportWindow>(sh);
        QCOMPARE(focusname(win), QString::fromLatin1(FileChooser::DRIVES));
        press(win, Qt::Key_Tab);
        QCOMPARE(focusname(win), QString::fromLatin1(FileChooser::FOLDERS));

        // The first letters find the folder below its indentation; Enter
        // opens it and imports nothing.
        auto* folders = child<FolderList>(win, FileChooser::FOLDERS);
        typekeys(win, QStringLiteral("sa"));
        QCOMPARE(currentfolder(*folders), QStringLiteral("samples"));
        press(win, Qt::Key_Return);
        QCOMPARE(folders->path(), SAMPLES);
        QVERIFY(win.isVisible());
        QCOMPARE(sh.boxes.size(), std::size_t(1));
        const QString prefix = folderprefix(SAMPLES);
        QCOMPARE(labeltext(win, ImportWindow::PATH), prefix);

        // In the file list the first letters and the arrows pick a file as a
        // click does.
        press(win, Qt::Key_Tab);
        QCOMPARE(focusname(win), QString::fromLatin1(FileChooser::FILES));
        typekeys(win, QStringLiteral("us-states-p"));
        const QString file = prefix + QStringLiteral("us-states-population-2020.txt");
        QCOMPARE(labeltext(win, ImportWindow::PATH), file);
        press(win, Qt::Key_Down);
        QCOMPARE(labeltext(win, ImportWindow::PATH),
                 prefix + QStringLiteral("us-states-population-change-2010-2020.txt"));
        press(win, Qt::Key_Up);
        QCOMPARE(labeltext(win, ImportWindow::PATH), file);

        press(win, Qt::Key_Tab);
        QCOMPARE(focusname(win), QString::fromLatin1(ImportWindow::TITLE));
        typekeys(win, QStringLiteral("US states, population 2020"));
        press(win, Qt::Key_Return);
        QVERIFY(!win.isVisible());
        QCOMPARE(sh.state->nobs, 51);
        QCOMPARE(sh.state->title, std::string("US states, population 2020"));
        QCOMPARE(sh.boxes.back().title, QStringLiteral("OK"));
        QVERIFY(enabled(main, MainWindow::VIEWMENU));
        QVERIFY(enabled(main, MainWindow::CLASS));
    }

    // Class, a number and a method, the results' Save, a folder, and Save,
    // with keys alone.
    void savewithkeys() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = QFileInfo(dir.path()).canonicalFilePath();
        const WorkingFolder here(folder);
        Loaded sh(THREESTATES, "Three states");
        menukeys(opened<MainWindow>(sh), 2, 0);
        ClassingWindow& classing = opened<ClassingWindow>(sh);
        QCOMPARE(focusname(classing), QString::fromLatin1(ClassingWindow::NUMBERS));
        press(classing, Qt::Key_Home);
        press(classing, Qt::Key_Down);
        QCOMPARE(sh.state->nclasses, 2);
        press(classing, Qt::Key_Tab);
        QCOMPARE(focusname(classing), QString::fromLatin1(ClassingWindow::METHODS));
        typekeys(classing, QStringLiteral("q"));
        QCOMPARE(child<QLineEdit>(classing, ClassingWindow::METHOD)->text(),
                 QStringLiteral("Quantiles"));
        press(classing, Qt::Key_Return);

        ResultsWindow& results = opened<ResultsWindow>(sh);
        QCOMPARE(focusname(results), QString::fromLatin1(ResultsWindow::OBSERVATIONS));
        // On to Save, whatever buttons stand before it.
        for (int i = 0; i < 20 && focusname(results) != QLatin1String(ResultsWindow::SAVE); ++i)
            press(results, Qt::Key_Tab);
        press(results, Qt::Key_Return);

        SaveWindow& save = opened<SaveWindow>(sh);
        QCOMPARE(focusname(save), QString::fromLatin1(SaveWindow::PATH));
        press(save, Qt::Key_Tab);
        press(save, Qt::Key_Tab);
        QCOMPARE(focusname(save), QString::fromLatin1(FileChooser::FOLDERS));
        press(save, Qt::Key_Return); // opens the folder shown: a folder change
        const QString target = folderprefix(folder) + QStringLiteral("Three st.csv");
        QCOMPARE(child<QLineEdit>(save, SaveWindow::PATH)->text(), target);
        QVERIFY(!QFileInfo::exists(target));
        press(save, Qt::Key_Tab);
        press(save, Qt::Key_Tab);
        QCOMPARE(focusname(save), QString::fromLatin1(SaveWindow::OK));
        press(save, Qt::Key_Return);
        QVERIFY(!save.isVisible());
        QVERIFY(QFileInfo::exists(target));
        QVERIFY(sh.boxes.empty());
    }

    // Enter presses the focused button, or else the window's main button;
    // Escape what Cancel does. A folder list's Enter opens the folder.
    void enterandescape_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("pressed"); // empty: no button
        const int enter = Qt::Key_Return;
        const int escape = Qt::Key_Escape;
        QTest::newRow("text: Enter") << "aboutform"
                                     << "ok" << enter << "ok";
        QTest::newRow("text: Escape") << "aboutform"
                                      << "ok" << escape << "ok";
        QTest::newRow("import: Enter in the title") << "importer"
                                                    << "Text1" << enter << "start";
        QTest::newRow("import: Enter in the file list") << "importer"
                                                        << "File1" << enter << "start";
        QTest::newRow("import: Enter in the folder list") << "importer"
                                                          << "Dir1" << enter << "";
        QTest::newRow("import: Enter on Cancel") << "importer"
                                                 << "cancel" << enter << "cancel";
        QTest::newRow("import: keypad Enter") << "importer"
                                              << "Drive1" << int(Qt::Key_Enter) << "start";
        QTest::newRow("import: Escape") << "importer"
                                        << "Text1" << escape << "cancel";
        QTest::newRow("save: Enter in the path") << "saver"
                                                 << "Text1" << enter << "ok";
        QTest::newRow("save: Enter in the folder list") << "saver"
                                                        << "Dir1" << enter << "";
        QTest::newRow("save: Enter on Cancel") << "saver"
                                               << "cancel" << enter << "cancel";
        QTest::newRow("save: Escape") << "saver"
                                      << "File1" << escape << "cancel";
        QTest::newRow("classing: Enter") << "classer"
                                         << "List2" << enter << "ok";
        QTest::newRow("classing: Escape") << "classer"
                                          << "List1" << escape << "";
        QTest::newRow("limits: Enter") << "user"
                                       << "Text2" << enter << "ok";
        QTest::newRow("limits: Escape") << "user"
                                        << "List1" << escape << "cancel";
        QTest::newRow("results: Enter") << "reporter"
                                        << "List1" << enter << "ok";
        QTest::newRow("results: Enter on Graph") << "reporter"
                                                 << "graph" << enter << "graph";
        QTest::newRow("results: Escape") << "reporter"
                                         << "List1" << escape << "ok";
        QTest::newRow("results: Escape on Graph") << "reporter"
                                                  << "graph" << escape << "ok";
        QTest::newRow("listing: Enter") << "listdata"
                                        << "List1" << enter << "ok";
        QTest::newRow("listing: Escape") << "listdata"
                                         << "List1" << escape << "ok";
        QTest::newRow("graph: Enter") << "grapher"
                                      << "begin" << enter << "begin";
        QTest::newRow("graph: Enter on Return") << "grapher"
                                                << "ok" << enter << "ok";
        QTest::newRow("graph: Escape") << "grapher"
                                       << "begin" << escape << "ok";
        QTest::newRow("map: Enter on Close") << "mapper"
                                             << "ok" << enter << "ok";
        QTest::newRow("map: Enter in the scheme") << "mapper"
                                                  << "Combo2" << enter << "";
        QTest::newRow("map: Escape") << "mapper"
                                     << "open" << escape << "ok";
    }
    void enterandescape() {
        QFETCH(QString, window);
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(QString, pressed);
        // Where a wrong Save would write.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const WorkingFolder here(dir.path());
        Loaded sh(THREESTATES, "Three states");
        QWidget& win = reach(sh, window);
        auto* target = win.findChild<QWidget*>(focus);
        QVERIFY(target != nullptr && target->isEnabled());
        target->setFocus();
        QCOMPARE(focusname(win), focus);
        const ButtonSpies spies(win);
        const Qt::KeyboardModifiers mods =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        press(win, static_cast<Qt::Key>(key), mods);
        QCOMPARE(spies.clicked(), pressed.isEmpty() ? QStringList() : QStringList{pressed});
    }

    // Escape closes the listing, graph and results windows with all that
    // their OK or Return does: the window from which each was opened is
    // shown, and the results leave every observation without a class.
    void escapecloses_data() {
        QTest::addColumn<QString>("window");
        QTest::addRow("listing") << "listdata";
        QTest::addRow("graph") << "grapher";
        QTest::addRow("results") << "reporter";
    }
    void escapecloses() {
        QFETCH(QString, window);
        Loaded sh(THREESTATES, "Three states");
        QWidget& win = reach(sh, window);
        const bool classed = window == QLatin1String("reporter");
        QCOMPARE(sh.state->obsclass[1] != 0, classed);
        press(win, Qt::Key_Escape);
        QVERIFY(!win.isVisible());
        QVERIFY(sh.main().isVisible());
        QCOMPARE(sh.state->obsclass[1], std::int16_t{0});
        QCOMPARE(sh.boxes.size(), std::size_t{0});
    }

    // Every showing starts in the first list or box, and Tab goes on in the
    // order in which the controls are read.
    void focusandtab_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("import") << "importer" << QStringList{"Drive1", "Dir1",  "File1",
                                                             "Text1",  "start", "cancel"};
        QTest::newRow("save") << "saver"
                              << QStringList{"Text1", "Drive1", "Dir1", "File1", "ok", "cancel"};
        QTest::newRow("classing") << "classer"
                                  << QStringList{"List1", "List2", "Text1", "Text2", "ok"};
        QTest::newRow("limits") << "user" << QStringList{"List1", "Text1", "Text2", "ok", "cancel"};
        QTest::newRow("results") << "reporter"
                                 << QStringList{"List1", "List2",     "List3",   "List4", "List5",
                                                "ok",    "graph",     "compare", "map",   "printer",
                                                "save",  "savetable", "quit"};
        QTest::newRow("listing") << "listdata" << QStringList{"List1", "ok"};
        QTest::newRow("map") << "mapper" << QStringList{"open", "Check1"};
        // Before a file is read only the preview, Close and the list of rows
        // left out take the focus.
        QTest::newRow("table") << "tabler" << QStringList{"open", "Grid1", "cancel", "List1"};
    }
    void focusandtab() {
        QFETCH(QString, window);
        QFETCH(QStringList, order);
        Loaded sh(THREESTATES, "Three states");
        QWidget& win = reach(sh, window);
        for (int showing = 0; showing < 2; ++showing) {
            win.hide();
            present(win);
            QStringList visited{focusname(win)};
            for (qsizetype i = 1; i < order.size(); ++i) {
                press(win, Qt::Key_Tab);
                visited.append(focusname(win));
            }
            QCOMPARE(visited, order);
        }
    }

    // The first letters typed into the folder list find a folder below its
    // indentation; the same letter again goes on to the next.
    void typefolders_data() {
        QTest::addColumn<QStringList>("bursts"); // typed with a pause between
        QTest::addColumn<QString>("found");      // empty: the open folder stays current
        QTest::newRow("one letter") << QStringList{"b"} << "beta";
        QTest::newRow("two letters") << QStringList{"br"} << "bravo";
        QTest::newRow("the letter again") << QStringList{"bb"} << "bravo";
        QTest::newRow("round again") << QStringList{"bbb"} << "beta";
        QTest::newRow("capital") << QStringList{"c"} << "Charlie";
        QTest::newRow("with a blank") << QStringList{"two w"} << "two words";
        QTest::newRow("no such folder") << QStringList{"x"} << "";
        QTest::newRow("a pause starts anew") << QStringList{"b", "r"} << "beta";
    }
    void typefolders() {
        QFETCH(QStringList, bursts);
        QFETCH(QString, found);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char* sub : {"alpha", "beta", "bravo", "Charlie", "two words"})
            QVERIFY(QDir(dir.path()).mkdir(QString::fromLatin1(sub)));
        Shell sh;
        QWidget& win = reach(sh, QStringLiteral("importer"));
        auto* folders = child<FolderList>(win, FileChooser::FOLDERS);
        QVERIFY(folders->setpath(dir.path()));
        const QString open = currentfolder(*folders);
        folders->setFocus();
        for (qsizetype i = 0; i < bursts.size(); ++i) {
            if (i > 0) QTest::qWait(QApplication::keyboardInputInterval() + 100);
            typekeys(win, bursts[i]);
        }
        QCOMPARE(currentfolder(*folders), found.isEmpty() ? open : found);
        QCOMPARE(folders->path(), QDir::cleanPath(dir.path())); // typing opens nothing
    }

    // Typed digits find a number of classes, a single digit despite the
    // blank it is set right with, and pick it as a click does.
    void typenumbers_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("classes");
        QTest::newRow("one digit") << "5" << 5;
        QTest::newRow("two digits") << "12" << 12;
        QTest::newRow("one") << "1" << 1;
        QTest::newRow("eleven") << "11" << 11;
        QTest::newRow("the digit again") << "99" << 9;
        QTest::newRow("no such number") << "7x" << 7;
    }
    void typenumbers() {
        QFETCH(QString, typed);
        QFETCH(int, classes);
        Loaded sh(THREESTATES, "Three states");
        sh.nav.openclassing();
        ClassingWindow& win = opened<ClassingWindow>(sh);
        QCOMPARE(focusname(win), QString::fromLatin1(ClassingWindow::NUMBERS));
        typekeys(win, typed);
        QCOMPARE(sh.state->nclasses, classes);
        QCOMPARE(child<QLineEdit>(win, ClassingWindow::NUMBER)->text().trimmed(),
                 QString::number(classes));
    }
};

MORVIK_UI_TEST_MAIN(keyboardtest)
#include "keyboard_test.moc"
