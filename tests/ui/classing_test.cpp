// The classing, user-defined limits and results windows, and Print.

#include "pdfcheck.h"
#include "uitest.h"

#include "classing/classing.h"
#include "import/importer.h"
#include "output/results.h"
#include "state/numforms.h"
#include "ui/classingwindow.h"
#include "ui/graphwindow.h"
#include "ui/limitswindow.h"
#include "ui/mainwindow.h"
#include "ui/printing.h"
#include "ui/resultswindow.h"
#include "ui/savewindow.h"
#include "ui/widgets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace morvik;
using namespace morvik::ui;

namespace {

// MORVIK_UITESTDATA is a string macro joined to "/classing" at compile time; every data file of
// these tests sits in that folder.
const QString FOLDER = QStringLiteral(MORVIK_UITESTDATA "/classing");
const QString TOWNS = QStringLiteral("towns12.txt");
// The title given at import, which the results window must show back.
const QString TITLE = QStringLiteral("Towns, 2020");

// The typed limits of the user-defined road, class by class.
const QStringList TYPEDLOW = {QStringLiteral("-20"), QStringLiteral("100.5"),
                              QStringLiteral("5000.5")};
// Paired index by index with TYPEDLOW, so class c is typed as TYPEDLOW[c - 1] to TYPEDHIGH[c - 1].
const QStringList TYPEDHIGH = {QStringLiteral("100"), QStringLiteral("5000"),
                               QStringLiteral("20000")};

// Methods count from 1, as AppState::method holds them, while METHODNAMES counts from 0. So method
// 2 is the second name, which openings shows to be Quantiles, and method 5 is User-Defined.
QString methodname(int method) {
    return qtext(METHODNAMES[static_cast<std::size_t>(method - 1)]);
}

// Starts the program and imports a file of FOLDER through the import window.
void startwith(Shell& sh, const QString& file) {
    // The main window is shown before the import window is driven with FOLDER, the file and TITLE.
    // The boxes the import raised are then dropped, so each test counts only its own.
    sh.nav.showmain();
    importthrough(sh, FOLDER, file, TITLE);
    sh.boxes.clear(); // the format warning and the import's own note
}

ClassingWindow& openclassing(Shell& sh) {
    // qFatal ends the run when Class cannot be triggered, since every caller goes on to use the
    // classing window.
    if (!trigger(opened<MainWindow>(sh), MainWindow::CLASS)) qFatal("Class is off");
    return opened<ClassingWindow>(sh);
}

QListWidget& numbers(ClassingWindow& w) {
    return *child<QListWidget>(w, ClassingWindow::NUMBERS);
}
QListWidget& methods(ClassingWindow& w) {
    return *child<QListWidget>(w, ClassingWindow::METHODS);
}
QAbstractItemView& resultslist(ResultsWindow& w, const char* name) {
    return *child<QAbstractItemView>(w, name);
}

// Class, then a number of classes and a method clicked; false when one of
// them cannot be.
[[nodiscard]] bool choose(Shell& sh, const QString& number, const QString& method) {
    return pickclassing(openclassing(sh), number, method);
}

// Picks class row in the limits window and types both limits over its boxes.
void typelimits(LimitsWindow& win, int row, const QString& low, const QString& high) {
    // List rows show class numbers as strform writes them, with a leading blank, so class 1 is
    // found as " 1".
    QVERIFY(clickitem(*child<QListWidget>(win, LimitsWindow::CLASSES), qtext(strform(row))));
    for (auto [name, text] :
         {std::pair{LimitsWindow::LOW, low}, std::pair{LimitsWindow::HIGH, high}}) {
        auto* box = child<QLineEdit>(win, name);
        // Select all and Delete empty the box first, so the typed text replaces what the window
        // showed rather than adding to it.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
}

// The road's classing: 3 classes by the method, with the typed limits for
// User-Defined, and its OK. False when a step cannot be done, among them a
// limits window that does not open for User-Defined.
[[nodiscard]] bool classby(Shell& sh, int method) {
    // Every road picks 3 classes; methods other than User-Defined class straight from the classing
    // window's OK.
    if (!choose(sh, QStringLiteral(" 3"), methodname(method))) return false;
    if (methodof(*sh.state) != Method::UserDefined)
        return click(opened<ClassingWindow>(sh), ClassingWindow::OK);
    // The User-Defined pick should have opened the limits window; when it has not, the road stops
    // here with false.
    if (!shown<LimitsWindow>(sh)) return false;
    LimitsWindow& limits = opened<LimitsWindow>(sh);
    for (int c = 1; c <= 3; ++c)
        typelimits(limits, c, TYPEDLOW[c - 1], TYPEDHIGH[c - 1]);
    return click(limits, LimitsWindow::OK);
}

// The same classing on the core alone.
void classbycore(AppState& want, int method) {
    // Imports the same file straight into the core, with no window, so both routes can be
    // compared.
    QCOMPARE(
        importfile(want, (FOLDER + QLatin1Char('/') + TOWNS).toStdString(), TITLE.toStdString())
            .status,
        ImportStatus::Success);
    // Three classes, then the method's number and name as the classing window stores them.
    newclasstable(want, 3);
    want.method = static_cast<std::int16_t>(method);
    want.methodname = methodname(method).toStdString();
    if (methodof(want) == Method::UserDefined) {
        for (int c = 1; c <= 3; ++c) {
            // The typed texts are read through valparse, so "100.5" and the rest become doubles
            // before the core computes.
            want.classlow[c] = valparse(TYPEDLOW[c - 1].toStdString());
            want.classhigh[c] = valparse(TYPEDHIGH[c - 1].toStdString());
        }
    }
    // computelimits fills the class limits, then assignclasses puts each observation in a class;
    // the results lists and file are built from both.
    QVERIFY(computelimits(want).done);
    assignclasses(want);
}

// Limits as long as number texts get, 22 characters: 15 significant digits
// and a three-digit exponent, and the shorter "-4.36475140001448E+15".
QStringList longlimits(char sign, const char* digits) {
    // Each later class c gets the digit c % 9 + 1, the 14 given decimals and the exponent 100 +
    // 13c, so class 2 has E126 and class 15 has E295. That makes every text 22 characters: sign or
    // blank, digit, point, 14 digits, E, the exponent's sign and three digits. Lows carry "-" and
    // "+", giving large negatives; highs carry " " and "-", giving tiny positives.
    QStringList texts{sign == '-' ? QStringLiteral("-4.36475140001448E+15")
                                  : QStringLiteral(" 4.36475140001448E+15")};
    for (int c = 2; c <= MAXCLASSES; ++c)
        texts.append(QStringLiteral("%1%2.%3E%4%5")
                         .arg(QLatin1Char(sign == '-' ? '-' : ' '))
                         .arg(c % 9 + 1)
                         .arg(QLatin1String(digits))
                         .arg(QLatin1Char(sign == '-' ? '+' : '-'))
                         .arg(100 + 13 * c));
    return texts;
}

// The classing window as every opening leaves it.
void checkopened(ClassingWindow& win) {
    QStringList numbertexts;
    // The number list offers 1 to 15 with strform's leading blank.
    for (int n = 1; n <= 15; ++n)
        numbertexts.append(QStringLiteral(" %1").arg(n));
    QStringList methodtexts;
    for (const auto m : METHODNAMES)
        methodtexts.append(qtext(m));
    // On every opening only the number list can be used: the method list and OK stay off until a
    // number is picked, and both boxes start empty.
    QVERIFY(win.isVisible());
    QCOMPARE(listitems(numbers(win)), numbertexts);
    QCOMPARE(listitems(methods(win)), methodtexts);
    QVERIFY(numbers(win).isEnabled());
    QVERIFY(!methods(win).isEnabled());
    QVERIFY(!enabled(win, ClassingWindow::OK));
    QVERIFY(child<QLineEdit>(win, ClassingWindow::NUMBER)->text().isEmpty());
    QVERIFY(child<QLineEdit>(win, ClassingWindow::METHOD)->text().isEmpty());
}

// 3 classes, Quantiles with its limits computed, then User-Defined: the
// limits window that the pick opened.
LimitsWindow& openlimits(Shell& sh) {
    // Quantiles computes real limits first, so the User-Defined pick has something to clear.
    if (!choose(sh, QStringLiteral(" 3"), QStringLiteral("Quantiles"))) qFatal("no Quantiles");
    if (!computelimits(*sh.state).done) qFatal("no limits"); // limits the window must clear
    // Clicking User-Defined in the method list is what opens the limits window.
    if (!clickitem(methods(opened<ClassingWindow>(sh)), QStringLiteral("User-Defined")))
        qFatal("no User-Defined");
    return opened<LimitsWindow>(sh);
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the slot of the same
// name, which QTest runs once per row.
class classingtest : public QObject {
    Q_OBJECT
  private slots:
    // Import, Class, 3 classes, a method, OK: the results of the core.
    void road_data() {
        // One row per method, 1 to 5, each named after the method's text.
        QTest::addColumn<int>("method");
        for (int m = 1; m <= 5; ++m)
            QTest::addRow("%s", METHODNAMES[static_cast<std::size_t>(m - 1)].data()) << m;
    }
    void road() {
        QFETCH(int, method);
        const QString name = methodname(method);
        Shell sh;
        startwith(sh, TOWNS);
        // The file holds 12 observations.
        QCOMPARE(sh.state->nobs, 12);
        AppState want;
        // want is the state the core alone reaches; the windows must end with the same lists.
        classbycore(want, method);

        QVERIFY(classby(sh, method));
        QCOMPARE(sh.state->methodname, name.toStdString());
        // For User-Defined the limits window is hidden after its OK and its class list emptied.
        if (method == 5) {
            LimitsWindow& limits = *existing<LimitsWindow>(sh);
            QVERIFY(!limits.isVisible());
            QVERIFY(child<QListWidget>(limits, LimitsWindow::CLASSES)->count() == 0);
        }
        // No message box was raised on the way.
        QVERIFY(sh.boxes.empty());
        QVERIFY(!shown<ClassingWindow>(sh));

        QVERIFY(shown<ResultsWindow>(sh));
        ResultsWindow& results = opened<ResultsWindow>(sh);
        QCOMPARE(labeltext(results, ResultsWindow::TITLE), TITLE);
        QCOMPARE(labeltext(results, ResultsWindow::METHOD), name);
        const ResultsLists lines = resultslists(want);
        // Observation rows go through shownrows before the compare, while the other lists are the
        // core's texts as they stand.
        QCOMPARE(listitems(resultslist(results, ResultsWindow::OBSERVATIONS)),
                 shownrows(lines.observations));
        QCOMPARE(listitems(resultslist(results, ResultsWindow::CLASSES)), qtexts(lines.classes));
        QCOMPARE(listitems(resultslist(results, ResultsWindow::LOWS)), qtexts(lines.lows));
        QCOMPARE(listitems(resultslist(results, ResultsWindow::HIGHS)), qtexts(lines.highs));
        QCOMPARE(listitems(resultslist(results, ResultsWindow::COUNTS)), qtexts(lines.counts));
    }

    // The road's end: Save writes the core's results file, and the results
    // OK goes back to the main window with every class cleared.
    void saveandreturn_data() { road_data(); }
    void saveandreturn() {
        QFETCH(int, method);
        Shell sh;
        startwith(sh, TOWNS);
        AppState want;
        classbycore(want, method);
        QVERIFY(classby(sh, method));
        ClassingWindow& classing = *existing<ClassingWindow>(sh);
        ResultsWindow& results = opened<ResultsWindow>(sh);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("towns.csv"));
        // Save asks for the path in its own window. The file it writes must equal resultsfile of
        // the core's state byte for byte.
        QVERIFY(click(results, ResultsWindow::SAVE));
        QVERIFY(shown<SaveWindow>(sh));
        SaveWindow& save = opened<SaveWindow>(sh);
        child<QLineEdit>(save, SaveWindow::PATH)->setText(path);
        QVERIFY(click(save, SaveWindow::OK));
        QVERIFY(!save.isVisible());
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll().toStdString(), resultsfile(want));

        MainWindow& main = *existing<MainWindow>(sh);
        // The main window is hidden first, so the checks below prove that the results OK shows it
        // again, maximised.
        main.hide();
        QVERIFY(click(results, ResultsWindow::OK));
        QVERIFY(!results.isVisible());
        QVERIFY(main.isVisible());
        QVERIFY(main.isMaximized());
        // Results OK clears every observation's class and empties both lists of the classing
        // window and all five results lists.
        for (int i = 1; i <= sh.state->nobs; ++i)
            QCOMPARE(sh.state->obsclass[static_cast<std::size_t>(i)], 0);
        QCOMPARE(numbers(classing).count(), 0);
        QCOMPARE(methods(classing).count(), 0);
        for (const char* list : {ResultsWindow::OBSERVATIONS, ResultsWindow::CLASSES,
                                 ResultsWindow::LOWS, ResultsWindow::HIGHS, ResultsWindow::COUNTS})
            QCOMPARE(listcount(resultslist(results, list)), 0);
    }

    // The first opening, picks by key and by click, and an opening half way.
    void openings() {
        Shell sh;
        startwith(sh, TOWNS);
        ClassingWindow& win = openclassing(sh);
        checkopened(win);
        // Coming into the list picks nothing; a key does.
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(&numbers(win), &focus);
        auto* number = child<QLineEdit>(win, ClassingWindow::NUMBER);
        QVERIFY(number->text().isEmpty());
        QVERIFY(!methods(win).isEnabled());
        // Down picks " 2"; the box shows the number without its blank, and nclasses follows the
        // pick at once.
        QTest::keyClick(&numbers(win), Qt::Key_Down);
        QCOMPARE(number->text(), QStringLiteral("2"));
        QCOMPARE(sh.state->nclasses, 2);
        QVERIFY(clickitem(numbers(win), QStringLiteral(" 4")));
        QCOMPARE(number->text(), QStringLiteral("4"));
        QCOMPARE(sh.state->nclasses, 4);
        QVERIFY(methods(win).isEnabled());
        QVERIFY(!enabled(win, ClassingWindow::OK));
        // Picking a method turns OK on; Quantiles is stored as method 2.
        QVERIFY(clickitem(methods(win), QStringLiteral("Quantiles")));
        QVERIFY(enabled(win, ClassingWindow::OK));
        QCOMPARE(sh.state->method, 2);
        // Reopened half way: chosen again from nothing.
        win.hide();
        // Hidden after a pick and opened again, the window starts over as checkopened expects,
        // though nclasses and the method were set.
        checkopened(openclassing(sh));
    }

    // A second number keeps the method; OK classes by both, captioned with
    // what the method box holds.
    void secondnumberkeepsthemethod() {
        Shell sh;
        startwith(sh, TOWNS);
        QVERIFY(choose(sh, QStringLiteral(" 4"), QStringLiteral("Equal Interval")));
        ClassingWindow& win = opened<ClassingWindow>(sh);
        // A second number after a method keeps that method, so OK stays on.
        QVERIFY(clickitem(numbers(win), QStringLiteral(" 2")));
        QVERIFY(enabled(win, ClassingWindow::OK));
        // What the method box holds captions the results; methodname stays.
        auto* method = child<QLineEdit>(win, ClassingWindow::METHOD);
        method->selectAll();
        QTest::keyClicks(method, QStringLiteral("My own"));
        QVERIFY(click(win, ClassingWindow::OK));
        ResultsWindow& results = opened<ResultsWindow>(sh);
        QCOMPARE(labeltext(results, ResultsWindow::METHOD), QStringLiteral("My own"));
        QCOMPARE(sh.state->methodname, std::string("Equal Interval"));
        // Two classes are listed, so the second number is the one that counted.
        QCOMPARE(listcount(resultslist(results, ResultsWindow::CLASSES)), 2);

        // After a classing, with the results still shown.
        checkopened(openclassing(sh));
    }

    // Closed through the frame: created again, forgetting the limits.
    void createdafresh() {
        Shell sh;
        startwith(sh, TOWNS);
        QVERIFY(choose(sh, QStringLiteral(" 2"), QStringLiteral("Equal Interval")));
        ClassingWindow& win = opened<ClassingWindow>(sh);
        QVERIFY(click(win, ClassingWindow::OK));
        // A real classing leaves nonzero limits, so the zeros below show that the fresh window
        // cleared them.
        QVERIFY(sh.state->classhigh[2] != 0);
        openclassing(sh).close();
        // flushdeletes runs before the check, so the closed window is gone from the shell when
        // existing looks for it.
        flushdeletes();
        QVERIFY(existing<ClassingWindow>(sh) == nullptr);
        ClassingWindow& fresh = openclassing(sh);
        checkopened(fresh);
        for (int c = 1; c <= 2; ++c) {
            QCOMPARE(sh.state->classlow[static_cast<std::size_t>(c)], 0.0);
            QCOMPARE(sh.state->classhigh[static_cast<std::size_t>(c)], 0.0);
        }
    }

    // User-Defined opens the limits window with one row per class and every
    // limit at 0.
    void userlimitsopen() {
        Shell sh;
        startwith(sh, TOWNS);
        LimitsWindow& win = openlimits(sh);
        QCOMPARE(win.windowTitle(), QStringLiteral("Enter Classes"));
        // The count label uses strform's blank-led form.
        QCOMPARE(labeltext(win, LimitsWindow::COUNT), QStringLiteral(" 3"));
        QCOMPARE(listitems(*child<QListWidget>(win, LimitsWindow::CLASSES)),
                 (QStringList{QStringLiteral(" 1"), QStringLiteral(" 2"), QStringLiteral(" 3")}));
        auto* low = child<QLineEdit>(win, LimitsWindow::LOW);
        auto* high = child<QLineEdit>(win, LimitsWindow::HIGH);
        // No class is picked yet, so both limit boxes are empty and switched off.
        QVERIFY(low->text().isEmpty() && high->text().isEmpty());
        QVERIFY(!low->isEnabled() && !high->isEnabled());
        for (int c = 1; c <= 3; ++c) {
            QCOMPARE(sh.state->classlow[static_cast<std::size_t>(c)], 0.0);
            QCOMPARE(sh.state->classhigh[static_cast<std::size_t>(c)], 0.0);
        }
    }

    // Every keystroke stores what the box now reads.
    void userlimitskeystrokes() {
        Shell sh;
        startwith(sh, TOWNS);
        LimitsWindow& win = openlimits(sh);
        auto* list = child<QListWidget>(win, LimitsWindow::CLASSES);
        auto* low = child<QLineEdit>(win, LimitsWindow::LOW);
        auto* high = child<QLineEdit>(win, LimitsWindow::HIGH);
        typelimits(win, 1, QStringLiteral("-20"), QStringLiteral("100"));
        QVERIFY(clickitem(*list, QStringLiteral(" 2")));
        // Once picked, class 2 shows its stored 0 in strform's form, " 0".
        QCOMPARE(low->text(), QStringLiteral(" 0"));
        QVERIFY(low->isEnabled() && high->isEnabled());
        low->selectAll();
        // What each key leaves stored: "1" gives 1, "0" gives 10, "." leaves 10, "5" gives 10.5,
        // and an "x" after it leaves 10.5, because the reading stops at the letter.
        const std::vector<std::pair<char, double>> keys = {
            {'1', 1}, {'0', 10}, {'.', 10}, {'5', 10.5}, {'x', 10.5}};
        for (const auto& [key, stored] : keys) {
            QTest::keyClick(low, key);
            QCOMPARE(sh.state->classlow[2], stored);
        }
        QTest::keyClick(low, Qt::Key_Home);
        // Home, then "-", puts the sign in front, so "-10.5x" is stored as -10.5.
        QTest::keyClick(low, '-');
        QCOMPARE(sh.state->classlow[2], -10.5);
        high->selectAll();
        QTest::keyClicks(high, QStringLiteral("-12"));
        QCOMPARE(sh.state->classhigh[2], -12.0);

        // Picked again, a negative limit shows without a leading blank.
        QVERIFY(clickitem(*list, QStringLiteral(" 3")));
        QVERIFY(clickitem(*list, QStringLiteral(" 2")));
        QCOMPARE(low->text(), QStringLiteral("-10.5"));
        QCOMPARE(high->text(), QStringLiteral("-12"));
    }

    // Upside-down limits are refused in one box; Cancel, then the classing
    // window's OK classes with the typed limits and no test.
    void userlimitsrefused() {
        Shell sh;
        startwith(sh, TOWNS);
        LimitsWindow& win = openlimits(sh);
        typelimits(win, 1, QStringLiteral("-20"), QStringLiteral("100"));
        typelimits(win, 2, QStringLiteral("-10.5"), QStringLiteral("-12"));
        // Class 3 upside down too: still one message.
        typelimits(win, 3, QStringLiteral("50"), QStringLiteral("0"));
        auto* list = child<QListWidget>(win, LimitsWindow::CLASSES);
        // Class 2 is left selected, so the checks below can see the window keep that row after the
        // refusal.
        QVERIFY(clickitem(*list, QStringLiteral(" 2")));

        // With classes 2 and 3 both upside down, OK raises a single LIMITS_REVERSED box. The
        // window stays open on row 1, which is class 2, no results window is made, and nothing is
        // classed.
        QVERIFY(click(win, LimitsWindow::OK));
        QCOMPARE(sh.boxes.size(), std::size_t{1});
        QCOMPARE(sh.boxes[0].text, qtext(LIMITS_REVERSED));
        QCOMPARE(sh.boxes[0].title, QStringLiteral("Error!"));
        QCOMPARE(sh.boxes[0].style, BOX_OK);
        QVERIFY(win.isVisible());
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->currentRow(), 1);
        QVERIFY(existing<ResultsWindow>(sh) == nullptr);
        for (int i = 1; i <= sh.state->nobs; ++i)
            QCOMPARE(sh.state->obsclass[static_cast<std::size_t>(i)], 0);

        // Cancel hides the window and empties its list but keeps the typed limits in the state, so
        // the classing window's OK below classes with them and skips the reversed-limits test.
        QVERIFY(click(win, LimitsWindow::CANCEL));
        QVERIFY(!win.isVisible());
        QCOMPARE(list->count(), 0);
        QVERIFY(shown<ClassingWindow>(sh));
        QVERIFY(click(opened<ClassingWindow>(sh), ClassingWindow::OK));
        // Still one box: the classing window's OK raised none of its own.
        QCOMPARE(sh.boxes.size(), std::size_t{1});
        QVERIFY(shown<ResultsWindow>(sh));
        ResultsWindow& results = opened<ResultsWindow>(sh);
        QCOMPARE(
            listitems(resultslist(results, ResultsWindow::LOWS)),
            (QStringList{QStringLiteral("-20"), QStringLiteral("-10.5"), QStringLiteral(" 50")}));
        QCOMPARE(
            listitems(resultslist(results, ResultsWindow::HIGHS)),
            (QStringList{QStringLiteral(" 100"), QStringLiteral("-12"), QStringLiteral(" 0")}));
        // -12.5, 2.25, 23, 89 and 89; the upside-down classes hold nothing.
        QCOMPARE(listitems(resultslist(results, ResultsWindow::COUNTS)),
                 (QStringList{QStringLiteral(" 5"), QStringLiteral(" 0"), QStringLiteral(" 0")}));
    }

    // A new number of classes while the limits window is shown: its list
    // follows, and nothing addresses a class that is gone.
    void newnumberwhileshown() {
        Shell sh;
        startwith(sh, TOWNS);
        // Five classes with User-Defined open the limits window at once.
        QVERIFY(choose(sh, QStringLiteral(" 5"), QStringLiteral("User-Defined")));
        ClassingWindow& classing = opened<ClassingWindow>(sh);
        LimitsWindow& win = opened<LimitsWindow>(sh);
        auto* list = child<QListWidget>(win, LimitsWindow::CLASSES);
        // Class 5 is picked so that cutting down to two classes takes away the selected row.
        QVERIFY(clickitem(*list, QStringLiteral(" 5")));

        // Picking 2 in the classing window rebuilds the class table while the limits window is
        // shown. The list follows with no row selected, so a "7" typed into the low box is stored
        // nowhere: classlow holds three slots, all zero.
        QVERIFY(clickitem(numbers(classing), QStringLiteral(" 2")));
        QCOMPARE(labeltext(win, LimitsWindow::COUNT), QStringLiteral(" 2"));
        QCOMPARE(listitems(*list), (QStringList{QStringLiteral(" 1"), QStringLiteral(" 2")}));
        QVERIFY(list->selectedItems().isEmpty());
        QTest::keyClicks(child<QLineEdit>(win, LimitsWindow::LOW), QStringLiteral("7"));
        QCOMPARE(sh.state->classlow.size(), std::size_t{3});
        QCOMPARE(sh.state->classlow[1], 0.0);
        QCOMPARE(sh.state->classlow[2], 0.0);

        // Class 2 spans -20 to 20000, while class 1 stays at 0 to 0, so all 12 towns fall in class
        // 2.
        typelimits(win, 2, QStringLiteral("-20"), QStringLiteral("20000"));
        QVERIFY(click(win, LimitsWindow::OK));
        QVERIFY(sh.boxes.empty());
        QCOMPARE(listitems(resultslist(opened<ResultsWindow>(sh), ResultsWindow::COUNTS)),
                 (QStringList{QStringLiteral(" 0"), QStringLiteral(" 12")}));
    }

    // Quantiles and Minimum Variance refuse more classes than observations.
    void refusal_data() {
        QTest::addColumn<QString>("method");
        QTest::newRow("quantiles") << QStringLiteral("Quantiles");
        QTest::newRow("minimum variance") << QStringLiteral("Minimum Variance");
    }
    void refusal() {
        QFETCH(QString, method);
        Shell sh;
        // Four classes are refused and three are accepted, so the file holds three observations.
        startwith(sh, QStringLiteral("states3.txt"));
        QVERIFY(choose(sh, QStringLiteral(" 4"), method));
        ClassingWindow& win = opened<ClassingWindow>(sh);
        QVERIFY(click(win, ClassingWindow::OK));
        // The refusal is one FEWER_OBS_THAN_CLASSES box; the window stays open and no results
        // window is made.
        QCOMPARE(sh.boxes.size(), std::size_t{1});
        QCOMPARE(sh.boxes[0].text, qtext(FEWER_OBS_THAN_CLASSES));
        QCOMPARE(sh.boxes[0].title, QStringLiteral("ERROR"));
        QVERIFY(win.isVisible());
        QVERIFY(existing<ResultsWindow>(sh) == nullptr);
        // Three classes are possible.
        QVERIFY(clickitem(numbers(win), QStringLiteral(" 3")));
        QVERIFY(click(win, ClassingWindow::OK));
        // The box count stays at one, so the second OK raised nothing new.
        QCOMPARE(sh.boxes.size(), std::size_t{1});
        QVERIFY(shown<ResultsWindow>(sh));
    }

    // The longest limits show whole in their columns at the list font, with
    // no scroll bar over their ends: at the window's designed size and at the
    // smallest the user can make it.
    void limitsshownwhole_data() {
        QTest::addColumn<bool>("smallest");
        QTest::newRow("designed size") << false;
        QTest::newRow("smallest size") << true;
    }
    void limitsshownwhole() {
        QFETCH(bool, smallest);
        Shell sh;
        startwith(sh, TOWNS);
        // Lows are all large negatives and highs all positive, so each low lies below its high and
        // OK passes without a refusal.
        const QStringList lows = longlimits('-', "36475140001448");
        const QStringList highs = longlimits('+', "88888888888888");
        QVERIFY(choose(sh, QStringLiteral(" 15"), QStringLiteral("User-Defined")));
        LimitsWindow& limits = opened<LimitsWindow>(sh);
        for (int c = 1; c <= MAXCLASSES; ++c)
            typelimits(limits, c, lows[c - 1], highs[c - 1]);
        QVERIFY(click(limits, LimitsWindow::OK));
        ResultsWindow& results = opened<ResultsWindow>(sh);
        // resize(1, 1) asks for less than the window's minimum, so Qt settles it at the smallest
        // size allowed.
        if (smallest) results.resize(1, 1);
        // processEvents lets the layout settle before the rows are measured.
        QApplication::processEvents();

        for (auto [name, texts] :
             {std::pair{ResultsWindow::LOWS, lows}, std::pair{ResultsWindow::HIGHS, highs}}) {
            QAbstractItemView& list = resultslist(results, name);
            QCOMPARE(listitems(list), texts);
            // Each row must show whole; a failure message carries that row's text.
            for (int row = 0; row < MAXCLASSES; ++row)
                QVERIFY2(shownwhole(list, row), qPrintable(texts[row]));
        }
    }

    // Graph leaves the results under the graph; Return brings them back.
    void graphandreturn() {
        Shell sh;
        startwith(sh, TOWNS);
        QVERIFY(choose(sh, QStringLiteral(" 2"), QStringLiteral("Equal Interval")));
        QVERIFY(click(opened<ClassingWindow>(sh), ClassingWindow::OK));
        ResultsWindow& results = opened<ResultsWindow>(sh);
        // The observation rows are kept to prove that going to Graph and back changes nothing in
        // them.
        const QStringList before = listitems(resultslist(results, ResultsWindow::OBSERVATIONS));
        MainWindow& main = *existing<MainWindow>(sh);

        QVERIFY(click(results, ResultsWindow::GRAPH));
        QVERIFY(shown<GraphWindow>(sh));
        GraphWindow& graph = opened<GraphWindow>(sh);
        // fromresults is set when Graph is pressed in the results window. The graph's OK then goes
        // back to the results, with the main window still hidden.
        QVERIFY(sh.state->fromresults);
        QVERIFY(!main.isVisible());
        QVERIFY(click(graph, GraphWindow::OK));
        QVERIFY(!graph.isVisible());
        QVERIFY(results.isVisible());
        QVERIFY(!main.isVisible());
        QCOMPARE(listitems(resultslist(results, ResultsWindow::OBSERVATIONS)), before);
        QVERIFY(click(results, ResultsWindow::OK));
        QVERIFY(main.isVisible());
    }

    // A number and a method picked in a classing window opened again, with
    // no OK: the results still show the last classing, and Save and Print
    // write that one, not the table the pick re-created.
    void unconfirmedpick() {
        Shell sh;
        startwith(sh, TOWNS);
        AppState want;
        classbycore(want, 4);
        // The classing with method 4 is confirmed with OK; the pick that follows is not.
        QVERIFY(classby(sh, 4));
        ResultsWindow& results = opened<ResultsWindow>(sh);
        // Picking 5 classes rebuilds the state's class table at once, yet the results keep showing
        // method 4's three classes.
        QVERIFY(choose(sh, QStringLiteral(" 5"), QStringLiteral("Equal Interval")));
        QCOMPARE(sh.state->nclasses, 5);
        QCOMPARE(listitems(resultslist(results, ResultsWindow::HIGHS)),
                 qtexts(resultslists(want).highs));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("towns.csv"));
        QVERIFY(click(results, ResultsWindow::SAVE));
        SaveWindow& save = opened<SaveWindow>(sh);
        child<QLineEdit>(save, SaveWindow::PATH)->setText(path);
        QVERIFY(click(save, SaveWindow::OK));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll().toStdString(), resultsfile(want));

        const QString pdf = dir.filePath(QStringLiteral("towns.pdf"));
        // The file question is answered with a PDF path, the printer lookup finds none and the
        // yes/no box gets Yes, so Print writes a PDF with no user at hand.
        sh.nav.desktop().setfileanswerer([&](const FileQuestion&) { return pdf; });
        PrintDesk desk = systemdesk();
        desk.findprinter = [] { return PrinterFound{PrintService::NoPrinter, {}}; };
        results.setprintdesk(desk);
        sh.yesno = Reply::Yes;
        QVERIFY(click(results, ResultsWindow::PRINT));
        // The PDF must hold the report lines of the confirmed classing, not of the re-created
        // table.
        checkpdf(pdf, qtexts(reportlines(want)));
    }

    void printtopdf() {
        AppState s;
        std::vector<Record> records;
        for (int i = 1; i <= 1000; ++i)
            records.push_back({"Place number " + std::to_string(i), (i * 7919) % 1000 + 0.25});
        loadrecords(s, records, "A thousand places");
        // Fifteen classes by Equal Interval are computed and assigned on the core alone, so
        // printreport is tested apart from the windows.
        newclasstable(s, 15);
        s.method = static_cast<std::int16_t>(Method::EqualInterval);
        QVERIFY(computelimits(s).done);
        assignclasses(s);
        const QStringList lines = qtexts(reportlines(s));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        // The printer writes to a PDF file, so checkpdf can compare the pages with the report
        // lines.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(printreport(lines, printer));
        checkpdf(pdf, lines);
    }

    // Print in the results window with no printer installed: the offer of a
    // PDF file, declined, then a file not chosen, then a file, one named
    // without its suffix, then one that cannot be written.
    void printwithoutprinter() {
        Shell sh;
        startwith(sh, TOWNS);
        QVERIFY(choose(sh, QStringLiteral(" 2"), QStringLiteral("Quantiles")));
        QVERIFY(click(opened<ClassingWindow>(sh), ClassingWindow::OK));
        ResultsWindow& results = opened<ResultsWindow>(sh);

        QTemporaryDir dir;
        QString answer;
        std::vector<FileQuestion> asked;
        // Each file question is recorded and answered with whatever answer holds at that moment,
        // so one answerer serves every step below.
        sh.nav.desktop().setfileanswerer([&](const FileQuestion& q) {
            asked.push_back(q);
            return answer;
        });
        PrintDesk desk = systemdesk();
        // findprinter is replaced, so the test behaves the same on a machine that does have a
        // printer.
        desk.findprinter = [] { return PrinterFound{PrintService::NoPrinter, {}}; };
        results.setprintdesk(desk);
        const ShownBox offer{QStringLiteral("No printer is installed.  Save the report as a PDF "
                                            "file instead?"),
                             QStringLiteral("Print"), BOX_YESNO};
        const auto offered = [&] {
            return sh.boxes.size() == 1 && sh.boxes[0].text == offer.text &&
                   sh.boxes[0].title == offer.title && sh.boxes[0].style == offer.style;
        };
        // Declined: no file asked for, nothing written.
        QVERIFY(click(results, ResultsWindow::PRINT));
        // The shell's default reply declines the offer, so no file is asked for.
        QVERIFY(offered());
        QVERIFY(asked.empty());

        sh.yesno = Reply::Yes;
        sh.boxes.clear();
        QVERIFY(click(results, ResultsWindow::PRINT));
        QVERIFY(offered());
        // With Yes but an empty answer, the save question is asked once. It is captioned "Save
        // Report", starts on a .pdf name and asks to save, and nothing is written when no file is
        // chosen.
        QCOMPARE(asked.size(), std::size_t{1});
        QCOMPARE(asked[0].caption, QStringLiteral("Save Report"));
        QVERIFY(asked[0].start.endsWith(QStringLiteral(".pdf")));
        QVERIFY(asked[0].save);
        QVERIFY(QDir(dir.path()).isEmpty());

        answer = dir.filePath(QStringLiteral("towns.pdf"));
        sh.boxes.clear();
        QVERIFY(click(results, ResultsWindow::PRINT));
        QVERIFY(offered());
        // A .pdf name is written as given, holding the report lines of the current state.
        checkpdf(answer, qtexts(reportlines(*sh.state)));

        // A name typed without the suffix gets it.
        answer = dir.filePath(QStringLiteral("bare"));
        sh.boxes.clear();
        QVERIFY(click(results, ResultsWindow::PRINT));
        QVERIFY(offered());
        // The bare name is not created, only bare.pdf, and a PDF leaves no status line under the
        // buttons.
        QVERIFY(!QFileInfo::exists(answer));
        checkpdf(answer + QStringLiteral(".pdf"), qtexts(reportlines(*sh.state)));
        QCOMPARE(labeltext(results, ResultsWindow::STATUS), QString());

        answer = dir.filePath(QStringLiteral("no-such-folder/towns.pdf"));
        sh.boxes.clear();
        QVERIFY(click(results, ResultsWindow::PRINT));
        // A folder that does not exist makes the write fail: a PRINT_FAILED box follows the offer,
        // two boxes in all.
        QCOMPARE(sh.boxes.size(), std::size_t{2});
        QCOMPARE(sh.boxes[1].text, qtext(PRINT_FAILED));
        QCOMPARE(sh.boxes[1].title, QStringLiteral("ERROR"));
    }

    // Print with a default printer sends the report at once and says so
    // under the buttons; a printer that fails says so in a box instead. The
    // line goes with the next Print that sends nothing, and with new results.
    void printonprinter_data() {
        QTest::addColumn<bool>("works");
        QTest::addColumn<QString>("status");
        // A working printer is named in the status line; a failing one leaves the line empty and
        // raises a box instead.
        QTest::addRow("sent") << true << QStringLiteral("Sent to Office Laser.");
        QTest::addRow("printer fails") << false << QString();
    }
    void printonprinter() {
        QFETCH(bool, works);
        QFETCH(QString, status);
        Shell sh;
        startwith(sh, TOWNS);
        QVERIFY(choose(sh, QStringLiteral(" 2"), QStringLiteral("Quantiles")));
        QVERIFY(click(opened<ClassingWindow>(sh), ClassingWindow::OK));
        ResultsWindow& results = opened<ResultsWindow>(sh);
        QCOMPARE(labeltext(results, ResultsWindow::STATUS), QString());

        QTemporaryDir dir;
        const QString pages = dir.filePath(QStringLiteral("pages.pdf"));
        PrinterFound found{PrintService::Found, "Office Laser"};
        std::vector<std::string> printers;
        PrintDesk desk;
        desk.findprinter = [&] { return found; };
        // The desk records each printer it is sent to and draws the job into pages.pdf, so the
        // pages can be checked whether or not send reports success.
        desk.send = [&](const PrintJob& job, const std::string& printer) {
            printers.push_back(printer);
            QPdfWriter writer(pages);
            return job.draw(writer) && works;
        };
        results.setprintdesk(desk);
        QVERIFY(click(results, ResultsWindow::PRINT));
        // Print sends once, straight to the printer that was found, with no question asked.
        QCOMPARE(printers, std::vector<std::string>{"Office Laser"});
        checkpdf(pages, qtexts(reportlines(*sh.state)));
        QCOMPARE(labeltext(results, ResultsWindow::STATUS), status);
        if (works) {
            QVERIFY(sh.boxes.empty());
        } else {
            QCOMPARE(sh.boxes.size(), std::size_t{1});
            QCOMPARE(sh.boxes[0].text, qtext(PRINT_FAILED));
        }

        if (works) {
            // Showing the results again clears the line; another Print puts it back.
            sh.nav.showresults();
            QCOMPARE(labeltext(results, ResultsWindow::STATUS), QString());
            QVERIFY(click(results, ResultsWindow::PRINT));
            QCOMPARE(labeltext(results, ResultsWindow::STATUS), status);
        }
        // No printer now: this Print sends nothing, so the line is cleared.
        found = {PrintService::NoPrinter, {}};
        QVERIFY(click(results, ResultsWindow::PRINT));
        QCOMPARE(labeltext(results, ResultsWindow::STATUS), QString());
    }
};

MORVIK_UI_TEST_MAIN(classingtest)
#include "classing_test.moc"
