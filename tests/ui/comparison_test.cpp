// The comparison window: its table, its mark, the way from a cell to the
// results, and the fit lines of the results window.

#include "uitest.h"

#include "classing/compare.h"
#include "output/comparison.h"
#include "output/results.h"
#include "state/numforms.h"
#include "ui/classingwindow.h"
#include "ui/comparisonwindow.h"
#include "ui/fitplot.h"
#include "ui/mainwindow.h"
#include "ui/resultswindow.h"
#include "ui/widgets.h"

#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QTableWidget>

#include <memory>

using namespace morvik;
using namespace morvik::ui;

namespace {

const QString CLASSING = QStringLiteral(MORVIK_UITESTDATA "/classing");
const QString SAMPLES = QStringLiteral(MORVIK_SAMPLES);
const QString TOWNS = QStringLiteral("towns12.txt");
const QString STATES3 = QStringLiteral("states3.txt");
// The title every import through classed gets; filled and newimport expect it on the comparison
// window's TITLE label.
const QString TITLE = QStringLiteral("Compared");

// Imports a file and classes it into 2 equal intervals through the windows,
// leaving the results shown.
ResultsWindow& classed(Shell& sh, const QString& folder, const QString& file) {
    sh.nav.showmain();
    importthrough(sh, folder, file, TITLE);
    // Clears the boxes the import left, so that a later check of sh.boxes, as in cellclasses, sees
    // only what came after.
    sh.boxes.clear();
    // qFatal ends the whole run rather than failing one test, because the callers need the
    // returned window and cannot go on without it.
    if (!trigger(opened<MainWindow>(sh), MainWindow::CLASS)) qFatal("Class is off");
    ClassingWindow& classing = opened<ClassingWindow>(sh);
    if (!pickclassing(classing, QStringLiteral(" 2"), QStringLiteral("Equal Interval")) ||
        !click(classing, ClassingWindow::OK))
        qFatal("no classing");
    return opened<ResultsWindow>(sh);
}

ComparisonWindow& compare(Shell& sh) {
    // Each call clicks Compare on the shown results window; escape and newimport call it a second
    // time and expect the same window object back.
    if (!click(opened<ResultsWindow>(sh), ResultsWindow::COMPARE)) qFatal("Compare is off");
    return opened<ComparisonWindow>(sh);
}

QTableWidget& table(ComparisonWindow& w) {
    return *child<QTableWidget>(w, ComparisonWindow::TABLE);
}

QStringList headers(QTableWidget& t, Qt::Orientation along) {
    QStringList texts;
    // The header count follows the orientation: columns for Horizontal, rows for Vertical.
    const int count = along == Qt::Horizontal ? t.columnCount() : t.rowCount();
    for (int i = 0; i < count; ++i)
        texts.append(t.model()->headerData(i, along).toString());
    return texts;
}

// Every cell's text, row by row.
QList<QStringList> cells(QTableWidget& t) {
    QList<QStringList> rows;
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < t.columnCount(); ++c)
            row.append(t.item(r, c)->text());
        rows.append(row);
    }
    return rows;
}

// Builds the expected texts straight from the Comparison rather than the window: k runs from 1 to
// c.rows, so table row r holds the figures for r + 1 classes.
QList<QStringList> celltexts(const Comparison& c, Figure figure) {
    QList<QStringList> rows;
    for (int k = 1; k <= c.rows; ++k) {
        QStringList row;
        for (int m = 0; m < COMPAREDCOLUMNS; ++m)
            row.append(qtext(celltext(c.at(k, m), figure)));
        rows.append(row);
    }
    return rows;
}

// The numbers of classes whose cells are shown in bold: the marked rows.
QList<int> boldrows(QTableWidget& t) {
    // Each class number is listed once, however many of its cells are bold: bold cells in table
    // row 4 give {5}.
    QList<int> marked;
    for (int r = 0; r < t.rowCount(); ++r)
        for (int c = 0; c < t.columnCount(); ++c)
            if (t.item(r, c)->font().bold() && !marked.contains(r + 1)) marked.append(r + 1);
    return marked;
}

// The mark, the threshold's caption and the plot, all of the figure the
// cells show: the plot's Minimum Variance line stands at the column's cells.
void checkmark(ComparisonWindow& w, const Comparison& want, double target,
               Figure figure = Figure::Gvf) {
    // fewestclasses returning 0 means no class count reaches the target, and then no row may be
    // bold; otherwise exactly that one row is.
    const int fewest = fewestclasses(want, target, figure);
    QCOMPARE(boldrows(table(w)), fewest > 0 ? QList<int>{fewest} : QList<int>{});
    // Checks that the Minimum Variance cell itself carries the bold, and not only some other cell
    // in the marked row.
    if (fewest > 0) QVERIFY(table(w).item(fewest - 1, MINVARCOLUMN)->font().bold());
    QCOMPARE(labeltext(w, ComparisonWindow::TARGETHEAD), qtext(targetcaption(figure)));
    QCOMPARE(labeltext(w, ComparisonWindow::MARK), qtext(marktext(want, target, figure)));
    const ComparisonPlot& plot = child<FitPlot>(w, ComparisonWindow::PLOT)->plot();
    // The plot must equal one built afresh from the same comparison, target and figure, so a stale
    // plot after a figure or target change fails here.
    QVERIFY(plot == comparisonplot(want, target, figure));
    const auto& line = plot.lines[MINVARCOLUMN];
    // One plot point per table row, in the same order as the rows.
    QCOMPARE(static_cast<int>(line.size()), table(w).rowCount());
    // Each point's y, printed with four decimals, must match the cell text: a y of 0.83456 must
    // sit in a cell that reads 0.8346.
    for (std::size_t k = 0; k < line.size(); ++k)
        QCOMPARE(QString::number(line[k].y, 'f', 4),
                 table(w).item(static_cast<int>(k), MINVARCOLUMN)->text());
}

// What the windowing system sends for a double-click: press, release, the
// double-click in place of the second press, release.
void doubleclick(QTableWidget& t, int row, int column) {
    // The centre of the item's rectangle, in viewport coordinates, because the mouse events below
    // go to the viewport and not to the table.
    const QPoint at = t.visualItemRect(t.item(row, column)).center();
    QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(t.viewport(), Qt::LeftButton, {}, at);
    // The closing release finishes the press, release, double-click, release sequence described
    // above.
    QTest::mouseRelease(t.viewport(), Qt::LeftButton, {}, at);
}

void settarget(ComparisonWindow& w, const QString& typed) {
    auto* box = child<QDoubleSpinBox>(w, ComparisonWindow::TARGET);
    // Selecting everything first makes the typed text replace the shown value: with 0.80 selected,
    // typing 0.9 leaves 0.9 and not a longer string.
    box->selectAll();
    QTest::keyClicks(box, typed);
}

} // namespace

class comparisontest : public QObject {
    Q_OBJECT
  private slots:
    // The table of the imported data, either figure, and the mark.
    void filled_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        // The number of class counts in the comparison; it is checked against the library result
        // and against the table's row count.
        QTest::addColumn<int>("rows");
        QTest::addRow("twelve towns") << CLASSING << TOWNS << 12;
        QTest::addRow("three states") << CLASSING << STATES3 << 3;
        QTest::addRow("equal values") << CLASSING << QStringLiteral("equal4.txt") << 4;
        QTest::addRow("population 2020")
            << SAMPLES << QStringLiteral("us-states-population-2020.txt") << 15;
    }
    void filled() {
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QFETCH(int, rows);
        Shell sh;
        classed(sh, folder, file);
        // Expected values come from the same state the window reads, so the window and the library
        // are compared on the same data.
        const Comparison want = compareclassings(*sh.state);
        QCOMPARE(want.rows, rows);

        ComparisonWindow& w = compare(sh);
        QCOMPARE(w.windowTitle(), QStringLiteral("Compare Classings"));
        QCOMPARE(labeltext(w, ComparisonWindow::TITLE), TITLE);
        QTableWidget& t = table(w);
        QCOMPARE(t.rowCount(), rows);
        QStringList numbers;
        for (int k = 1; k <= rows; ++k)
            numbers.append(QString::number(k));
        // Vertical headers must number the rows from 1 to rows, one per class count.
        QCOMPARE(headers(t, Qt::Vertical), numbers);
        QCOMPARE(headers(t, Qt::Horizontal),
                 (QStringList{QStringLiteral("Equal Interval"), QStringLiteral("Quantiles"),
                              QStringLiteral("Standard Deviation"),
                              QStringLiteral("Minimum Variance")}));
        QVERIFY(child<QRadioButton>(w, ComparisonWindow::GVF)->isChecked());
        // The threshold box opens showing 0.80, the value the mark checks below use as
        // DEFAULT_GVF_TARGET.
        QCOMPARE(child<QDoubleSpinBox>(w, ComparisonWindow::TARGET)->text(),
                 QStringLiteral("0.80"));
        QCOMPARE(cells(t), celltexts(want, Figure::Gvf));
        checkmark(w, want, DEFAULT_GVF_TARGET);

        // Switching to Tabular accuracy keeps the same threshold; only the figure in the cells,
        // the mark and the plot change.
        QTest::mouseClick(child<QRadioButton>(w, ComparisonWindow::TAI), Qt::LeftButton);
        QCOMPARE(cells(t), celltexts(want, Figure::Tai));
        checkmark(w, want, DEFAULT_GVF_TARGET, Figure::Tai);
        // Switching back must restore the goodness-of-variance texts exactly, so nothing from the
        // Tai view may remain.
        QTest::mouseClick(child<QRadioButton>(w, ComparisonWindow::GVF), Qt::LeftButton);
        QCOMPARE(cells(t), celltexts(want, Figure::Gvf));
        checkmark(w, want, DEFAULT_GVF_TARGET);
    }

    // All values equal: every classing fits perfectly, never 0 / 0.
    void equalvalues() {
        Shell sh;
        classed(sh, CLASSING, QStringLiteral("equal4.txt"));
        ComparisonWindow& w = compare(sh);
        // Four rows by COMPAREDCOLUMNS columns, each reading 1.0000, in both figures.
        const QList<QStringList> ones(4, QStringList(COMPAREDCOLUMNS, QStringLiteral("1.0000")));
        QCOMPARE(cells(table(w)), ones);
        QTest::mouseClick(child<QRadioButton>(w, ComparisonWindow::TAI), Qt::LeftButton);
        QCOMPARE(cells(table(w)), ones);
        // With every figure at 1, the smallest class count, one class, already reaches 0.80.
        QCOMPARE(labeltext(w, ComparisonWindow::MARK),
                 QStringLiteral("Minimum Variance reaches 0.80 with 1 class"));
    }

    // A typed threshold moves the mark; none reached, nothing is marked.
    void threshold_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("target");
        QTest::addColumn<bool>("accuracy"); // in the Tabular accuracy view
        QTest::addColumn<bool>("reached");
        QTest::addRow("higher") << QStringLiteral("0.95") << 0.95 << false << true;
        QTest::addRow("lower") << QStringLiteral("0.5") << 0.5 << false << true;
        // A threshold of 0 expects a mark, which the row's name puts at one class.
        QTest::addRow("zero, one class") << QStringLiteral("0") << 0.0 << false << true;
        // A threshold of 1 expects no class count to reach it, so no row is bold.
        QTest::addRow("one, none") << QStringLiteral("1") << 1.0 << false << false;
        QTest::addRow("accuracy, higher") << QStringLiteral("0.9") << 0.9 << true << true;
        QTest::addRow("accuracy, one, none") << QStringLiteral("1") << 1.0 << true << false;
    }
    void threshold() {
        QFETCH(QString, typed);
        QFETCH(double, target);
        QFETCH(bool, accuracy);
        QFETCH(bool, reached);
        const Figure figure = accuracy ? Figure::Tai : Figure::Gvf;
        Shell sh;
        classed(sh, SAMPLES, QStringLiteral("us-states-population-2020.txt"));
        const Comparison want = compareclassings(*sh.state);
        // Checks the row's expectation against the library first, so a wrong table row fails here
        // and not as a confusing window mismatch.
        QCOMPARE(fewestclasses(want, target, figure) > 0, reached);
        ComparisonWindow& w = compare(sh);
        if (accuracy)
            QTest::mouseClick(child<QRadioButton>(w, ComparisonWindow::TAI), Qt::LeftButton);
        settarget(w, typed);
        // Confirms the typed text was read as the intended number before the mark is checked
        // against it.
        QCOMPARE(child<QDoubleSpinBox>(w, ComparisonWindow::TARGET)->value(), target);
        checkmark(w, want, target, figure);
    }

    // A double-click, or Enter, on a cell: the classing window's OK with that
    // number and method, then the results.
    void cellclasses_data() {
        QTest::addColumn<bool>("bykey");
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("column");
        QTest::addRow("double-click, 3 quantiles") << false << 3 << 1;
        QTest::addRow("double-click, 5 minimum variance") << false << 5 << MINVARCOLUMN;
        QTest::addRow("Enter, 4 standard deviation") << true << 4 << 2;
        QTest::addRow("Enter, 1 equal interval") << true << 1 << 0;
    }
    void cellclasses() {
        QFETCH(bool, bykey);
        QFETCH(int, k);
        QFETCH(int, column);
        Shell sh;
        classed(sh, CLASSING, TOWNS);
        // An independent copy of the state, classified directly, gives the expected method name,
        // class membership and results texts.
        auto want = std::make_unique<AppState>(*sh.state);
        // The table column selects the method through COMPAREDMETHODS, the same order as the
        // headers: column 1 is Quantiles.
        const auto method = static_cast<Method>(COMPAREDMETHODS[static_cast<std::size_t>(column)]);
        QVERIFY(classify(*want, {.classes = k, .method = method}).done);
        ComparisonWindow& w = compare(sh);
        QTableWidget& t = table(w);
        // A single click only chooses the cell.
        QTest::mouseClick(t.viewport(), Qt::LeftButton, {},
                          t.visualItemRect(t.item(5, 3)).center());
        QCOMPARE(sh.state->nclasses, 2);
        // Table rows start at 0 and class counts at 1: k = 3 is row 2.
        const int row = k - 1;
        if (bykey) {
            // Enter acts on the current cell, so it is set before the key is sent.
            t.setCurrentCell(row, column);
            QTest::keyClick(&t, Qt::Key_Return);
        } else {
            doubleclick(t, row, column);
        }

        // Classing from a cell must raise no box.
        QVERIFY(sh.boxes.empty());
        QCOMPARE(sh.state->nclasses, k);
        QCOMPARE(sh.state->method, COMPAREDMETHODS[static_cast<std::size_t>(column)]);
        QCOMPARE(sh.state->methodname, want->methodname);
        QCOMPARE(sh.state->obsclass, want->obsclass);
        // The classing window stays closed and the comparison window stays open while the results
        // are shown.
        QVERIFY(!shown<ClassingWindow>(sh));
        QVERIFY(w.isVisible());
        ResultsWindow& results = opened<ResultsWindow>(sh);
        QCOMPARE(labeltext(results, ResultsWindow::METHOD), qtext(want->methodname));
        QCOMPARE(listitems(*child<QAbstractItemView>(results, ResultsWindow::COUNTS)),
                 qtexts(resultslists(*want).counts));
        // Compares only the first fit line, the one a full classing fills.
        QCOMPARE(labeltext(results, ResultsWindow::FIT[0]), qtext(fitlines(*want)[0]));
    }

    // Escape hides the window; Compare shows it again as it was.
    void escape() {
        Shell sh;
        classed(sh, CLASSING, TOWNS);
        ComparisonWindow& w = compare(sh);
        settarget(w, QStringLiteral("0.9"));
        // Escape on the table hides the window rather than destroying it, as the following Compare
        // shows.
        QTest::keyClick(&table(w), Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(&compare(sh), &w);
        // The typed threshold of 0.9 survives hiding and showing again.
        QCOMPARE(child<QDoubleSpinBox>(w, ComparisonWindow::TARGET)->value(), 0.9);
        // Escape from the threshold box hides the window too.
        QTest::keyClick(child<QDoubleSpinBox>(w, ComparisonWindow::TARGET), Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    // A new import: a shown window follows at once, a hidden one when it is
    // next opened.
    void newimport() {
        Shell sh;
        classed(sh, CLASSING, TOWNS);
        ComparisonWindow& w = compare(sh);
        QCOMPARE(table(w).rowCount(), 12);
        // While the window is shown, a new import updates its title and cells at once, from 12
        // rows to the three states.
        importthrough(sh, CLASSING, STATES3, QStringLiteral("Three"));
        QVERIFY(w.isVisible());
        QCOMPARE(labeltext(w, ComparisonWindow::TITLE), QStringLiteral("Three"));
        QCOMPARE(cells(table(w)), celltexts(compareclassings(*sh.state), Figure::Gvf));

        // Hidden now, the window must refresh on the next Compare, back to 12 rows and the
        // original title.
        w.hide();
        importthrough(sh, CLASSING, TOWNS, TITLE);
        QCOMPARE(&compare(sh), &w);
        QCOMPARE(labeltext(w, ComparisonWindow::TITLE), TITLE);
        QCOMPARE(table(w).rowCount(), 12);
        QCOMPARE(cells(table(w)), celltexts(compareclassings(*sh.state), Figure::Gvf));
    }

    // The results window's fit lines: the fit of the classing, and how many
    // observations a user's limits leave in no class; OK empties them.
    void resultsfit() {
        Shell sh;
        ResultsWindow& results = classed(sh, CLASSING, TOWNS);
        QCOMPARE(labeltext(results, ResultsWindow::FIT[0]), qtext(fitlines(*sh.state)[0]));
        QVERIFY(labeltext(results, ResultsWindow::FIT[0]).startsWith("Goodness of variance fit "));
        // Every town falls in a class, so the second fit line stays empty.
        QCOMPARE(labeltext(results, ResultsWindow::FIT[1]), QString());

        // Limits that hold 3 of the 12 towns: 23, 89 and 89.
        newclasstable(*sh.state, 2);
        sh.state->classlow[1] = 20;
        sh.state->classhigh[1] = 30;
        sh.state->classlow[2] = 80;
        sh.state->classhigh[2] = 90;
        assignclasses(*sh.state);
        sh.nav.showresults();
        // The classed towns are 23 in one class and 89, 89 in the other, so each class has no
        // spread and both figures are 1.0000.
        QCOMPARE(labeltext(results, ResultsWindow::FIT[0]),
                 QStringLiteral("Goodness of variance fit 1.0000   Tabular accuracy 1.0000"));
        // 12 towns less the 3 classed leave 9 in no class.
        QCOMPARE(labeltext(results, ResultsWindow::FIT[1]),
                 QStringLiteral("9 observations are in no class"));

        // OK on the results window empties both fit lines.
        QVERIFY(click(results, ResultsWindow::OK));
        QCOMPARE(labeltext(results, ResultsWindow::FIT[0]), QString());
        QCOMPARE(labeltext(results, ResultsWindow::FIT[1]), QString());
    }
};

MORVIK_UI_TEST_MAIN(comparisontest)
#include "comparison_test.moc"
