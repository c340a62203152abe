// The classing, user-defined limits and results windows, and Print.

#include "pdfcheck.h"
#include "uitest.h"

#include "classing/classing.h"
#include "import/importer.h"
#include "output/results.h"
#include "state/numforms.h"
#include "ui/classer.h"
#include "ui/filelists.h"
#include "ui/grapher.h"
#include "ui/importer.h"
#include "ui/intro.h"
#include "ui/printing.h"
#include "ui/reporter.h"
#include "ui/saver.h"
#include "ui/user.h"
#include "ui/widgets.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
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

const QString FOLDER = QStringLiteral(MORVIK_UITESTDATA "/classing");
const QString TOWNS = QStringLiteral("towns12.txt");
const QString TITLE = QStringLiteral("Towns, 2020");

// The typed limits of the user-defined road, class by class.
const QStringList TYPEDLOW = {QStringLiteral("-20"), QStringLiteral("100.5"),
                              QStringLiteral("5000.5")};
const QStringList TYPEDHIGH = {QStringLiteral("100"), QStringLiteral("5000"),
                               QStringLiteral("20000")};

// Starts the program and imports a file of FOLDER through the import window.
void startwith(shell& sh, const QString& file) {
    sh.nav.start();
    importthrough(sh, FOLDER, file, TITLE);
    sh.boxes.clear(); // the format warning and the import's own note
}

classer& openclasser(shell& sh) {
    child<QAction>(sh.nav.get<intro>(), "class")->trigger();
    return sh.nav.get<classer>();
}

void click(QWidget& w, const char* button) {
    QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
}

// Picks class row in the limits window and types both limits over its boxes.
void typelimits(user& win, int row, const QString& low, const QString& high) {
    QVERIFY(clickitem(*child<QListWidget>(win, "List1"), QString::fromStdString(strform(row))));
    for (auto [name, text] : {std::pair{"Text1", low}, std::pair{"Text2", high}}) {
        auto* box = child<QLineEdit>(win, name);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
}

} // namespace

class classingtest : public QObject {
    Q_OBJECT
  private slots:
    // Import, Class, 3 classes, a method, OK, the results, Save, and the
    // results OK back to the main window.
    void road_data() {
        QTest::addColumn<int>("method");
        for (int m = 1; m <= 5; ++m)
            QTest::addRow("%s", METHODNAMES[static_cast<std::size_t>(m - 1)].data()) << m;
    }
    void road() {
        QFETCH(int, method);
        const QString name =
            QString::fromUtf8(METHODNAMES[static_cast<std::size_t>(method - 1)].data());
        shell sh;
        startwith(sh, TOWNS);
        QCOMPARE(sh.state->nobs, 12);

        // The same classing on the core alone.
        AppState want;
        QCOMPARE(
            importfile(want, (FOLDER + QLatin1Char('/') + TOWNS).toStdString(), TITLE.toStdString())
                .status,
            ImportStatus::Success);
        newclasstable(want, 3);
        want.method = static_cast<std::int16_t>(method);
        want.methodname = name.toStdString();
        if (method == 5)
            for (int c = 1; c <= 3; ++c) {
                want.classlow[c] = valparse(TYPEDLOW[c - 1].toStdString());
                want.classhigh[c] = valparse(TYPEDHIGH[c - 1].toStdString());
            }
        QVERIFY(computelimits(want).done);
        assignclasses(want);

        classer& classing = openclasser(sh);
        QVERIFY(clickitem(*child<QListWidget>(classing, "List1"), QStringLiteral(" 3")));
        QVERIFY(clickitem(*child<QListWidget>(classing, "List2"), name));
        QCOMPARE(sh.state->methodname, name.toStdString());
        if (method == 5) {
            user& limits = sh.nav.get<user>();
            QVERIFY(limits.isVisible());
            for (int c = 1; c <= 3; ++c)
                typelimits(limits, c, TYPEDLOW[c - 1], TYPEDHIGH[c - 1]);
            click(limits, "ok");
            QVERIFY(!limits.isVisible());
            QVERIFY(child<QListWidget>(limits, "List1")->count() == 0);
        } else {
            click(classing, "ok");
        }
        QVERIFY(sh.boxes.empty());
        QVERIFY(!classing.isVisible());

        reporter& results = sh.nav.get<reporter>();
        QVERIFY(results.isVisible());
        QCOMPARE(child<QLabel>(results, "Label1")->text(), TITLE);
        QCOMPARE(child<QLabel>(results, "Label2")->text(), name);
        const ResultsLists lines = resultslists(want);
        QCOMPARE(listitems(*child<QListWidget>(results, "List1")), qtexts(lines.observations));
        QCOMPARE(listitems(*child<QListWidget>(results, "List2")), qtexts(lines.classes));
        QCOMPARE(listitems(*child<QListWidget>(results, "List3")), qtexts(lines.lows));
        QCOMPARE(listitems(*child<QListWidget>(results, "List4")), qtexts(lines.highs));
        QCOMPARE(listitems(*child<QListWidget>(results, "List5")), qtexts(lines.counts));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("towns.csv"));
        click(results, "save");
        saver& save = sh.nav.get<saver>();
        QVERIFY(save.isVisible());
        child<QLineEdit>(save, "Text1")->setText(path);
        click(save, "ok");
        QVERIFY(!save.isVisible());
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll().toStdString(), resultsfile(want));

        sh.nav.get<intro>().hide();
        click(results, "ok");
        QVERIFY(!results.isVisible());
        QVERIFY(sh.nav.get<intro>().isVisible());
        QVERIFY(sh.nav.get<intro>().isMaximized());
        for (int i = 1; i <= sh.state->nobs; ++i)
            QCOMPARE(sh.state->obsclass[static_cast<std::size_t>(i)], 0);
        QCOMPARE(child<QListWidget>(classing, "List1")->count(), 0);
        QCOMPARE(child<QListWidget>(classing, "List2")->count(), 0);
        for (const char* list : {"List1", "List2", "List3", "List4", "List5"})
            QCOMPARE(child<QListWidget>(results, list)->count(), 0);
    }

    // Every opening, whatever came before, and a window created afresh.
    void openings() {
        shell sh;
        startwith(sh, TOWNS);
        QStringList numbers;
        for (int n = 1; n <= 15; ++n)
            numbers.append(QStringLiteral(" %1").arg(n));
        QStringList methods;
        for (const auto m : METHODNAMES)
            methods.append(QString::fromUtf8(m.data()));

        const auto checkopened = [&](classer& win) {
            QVERIFY(win.isVisible());
            QCOMPARE(listitems(*child<QListWidget>(win, "List1")), numbers);
            QCOMPARE(listitems(*child<QListWidget>(win, "List2")), methods);
            QVERIFY(child<QListWidget>(win, "List1")->isEnabled());
            QVERIFY(!child<QListWidget>(win, "List2")->isEnabled());
            QVERIFY(!child<QPushButton>(win, "ok")->isEnabled());
            QVERIFY(child<QLineEdit>(win, "Text1")->text().isEmpty());
            QVERIFY(child<QLineEdit>(win, "Text2")->text().isEmpty());
        };

        classer& win = openclasser(sh);
        checkopened(win);
        auto* ok = child<QPushButton>(win, "ok");
        // Coming into the list picks nothing; a key does.
        auto* numberlist = child<QListWidget>(win, "List1");
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(numberlist, &focus);
        QVERIFY(child<QLineEdit>(win, "Text1")->text().isEmpty());
        QVERIFY(!child<QListWidget>(win, "List2")->isEnabled());
        QTest::keyClick(numberlist, Qt::Key_Down);
        QCOMPARE(child<QLineEdit>(win, "Text1")->text(), QStringLiteral("2"));
        QCOMPARE(sh.state->nclasses, 2);
        QVERIFY(clickitem(*child<QListWidget>(win, "List1"), QStringLiteral(" 4")));
        QCOMPARE(child<QLineEdit>(win, "Text1")->text(), QStringLiteral("4"));
        QCOMPARE(sh.state->nclasses, 4);
        QVERIFY(child<QListWidget>(win, "List2")->isEnabled());
        QVERIFY(!ok->isEnabled());
        QVERIFY(clickitem(*child<QListWidget>(win, "List2"), QStringLiteral("Quantiles")));
        QVERIFY(ok->isEnabled());
        QCOMPARE(sh.state->method, 2);
        // Reopened half way: chosen again from nothing.
        win.hide();
        checkopened(openclasser(sh));

        // A second number keeps the method; OK classes by both.
        QVERIFY(clickitem(*child<QListWidget>(win, "List1"), QStringLiteral(" 4")));
        QVERIFY(clickitem(*child<QListWidget>(win, "List2"), QStringLiteral("Equal Interval")));
        QVERIFY(clickitem(*child<QListWidget>(win, "List1"), QStringLiteral(" 2")));
        QVERIFY(ok->isEnabled());
        // What the method box holds captions the results; methodname stays.
        auto* method = child<QLineEdit>(win, "Text2");
        method->selectAll();
        QTest::keyClicks(method, QStringLiteral("My own"));
        click(win, "ok");
        QCOMPARE(child<QLabel>(sh.nav.get<reporter>(), "Label2")->text(), QStringLiteral("My own"));
        QCOMPARE(sh.state->methodname, std::string("Equal Interval"));
        QCOMPARE(child<QListWidget>(sh.nav.get<reporter>(), "List2")->count(), 2);

        // After a classing, with the results still shown.
        checkopened(openclasser(sh));

        // Closed through the frame: created again, forgetting the limits.
        QVERIFY(sh.state->classhigh[2] != 0);
        win.close();
        flushdeletes();
        QVERIFY(sh.nav.existing<classer>() == nullptr);
        classer& fresh = openclasser(sh);
        checkopened(fresh);
        for (int c = 1; c <= 2; ++c) {
            QCOMPARE(sh.state->classlow[static_cast<std::size_t>(c)], 0.0);
            QCOMPARE(sh.state->classhigh[static_cast<std::size_t>(c)], 0.0);
        }
    }

    void userlimits() {
        shell sh;
        startwith(sh, TOWNS);
        classer& classing = openclasser(sh);
        QVERIFY(clickitem(*child<QListWidget>(classing, "List1"), QStringLiteral(" 3")));
        QVERIFY(clickitem(*child<QListWidget>(classing, "List2"), QStringLiteral("Quantiles")));
        QVERIFY(computelimits(*sh.state).done); // limits that the window must clear
        QVERIFY(clickitem(*child<QListWidget>(classing, "List2"), QStringLiteral("User-Defined")));

        user& win = sh.nav.get<user>();
        QVERIFY(win.isVisible());
        QCOMPARE(win.windowTitle(), QStringLiteral("Enter Classes"));
        QCOMPARE(child<QLabel>(win, "Label2")->text(), QStringLiteral(" 3"));
        auto* list = child<QListWidget>(win, "List1");
        QCOMPARE(listitems(*list),
                 (QStringList{QStringLiteral(" 1"), QStringLiteral(" 2"), QStringLiteral(" 3")}));
        auto* low = child<QLineEdit>(win, "Text1");
        auto* high = child<QLineEdit>(win, "Text2");
        QVERIFY(low->text().isEmpty() && high->text().isEmpty());
        QVERIFY(!low->isEnabled() && !high->isEnabled());
        for (int c = 1; c <= 3; ++c) {
            QCOMPARE(sh.state->classlow[static_cast<std::size_t>(c)], 0.0);
            QCOMPARE(sh.state->classhigh[static_cast<std::size_t>(c)], 0.0);
        }

        typelimits(win, 1, QStringLiteral("-20"), QStringLiteral("100"));
        // Every keystroke stores what the box now reads.
        QVERIFY(clickitem(*list, QStringLiteral(" 2")));
        QCOMPARE(low->text(), QStringLiteral(" 0"));
        QVERIFY(low->isEnabled() && high->isEnabled());
        low->selectAll();
        const std::vector<std::pair<char, double>> keys = {
            {'1', 1}, {'0', 10}, {'.', 10}, {'5', 10.5}, {'x', 10.5}};
        for (const auto& [key, stored] : keys) {
            QTest::keyClick(low, key);
            QCOMPARE(sh.state->classlow[2], stored);
        }
        QTest::keyClick(low, Qt::Key_Home);
        QTest::keyClick(low, '-');
        QCOMPARE(sh.state->classlow[2], -10.5);
        high->selectAll();
        QTest::keyClicks(high, QStringLiteral("-12"));
        QCOMPARE(sh.state->classhigh[2], -12.0);
        // Class 3 upside down too: still one message.
        QVERIFY(clickitem(*list, QStringLiteral(" 3")));
        low->selectAll();
        QTest::keyClicks(low, QStringLiteral("50"));

        // Picked again, a negative limit shows without a leading blank.
        QVERIFY(clickitem(*list, QStringLiteral(" 2")));
        QCOMPARE(low->text(), QStringLiteral("-10.5"));
        QCOMPARE(high->text(), QStringLiteral("-12"));

        click(win, "ok");
        QCOMPARE(sh.boxes.size(), std::size_t{1});
        QCOMPARE(sh.boxes[0].text, QString::fromLatin1(LIMITS_REVERSED));
        QCOMPARE(sh.boxes[0].title, QStringLiteral("Error!"));
        QCOMPARE(sh.boxes[0].style, BOX_OK);
        QVERIFY(win.isVisible());
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->currentRow(), 1);
        QVERIFY(sh.nav.existing<reporter>() == nullptr);
        for (int i = 1; i <= sh.state->nobs; ++i)
            QCOMPARE(sh.state->obsclass[static_cast<std::size_t>(i)], 0);

        // Cancel, then the classing window's OK classes with the typed
        // limits and no test.
        click(win, "cancel");
        QVERIFY(!win.isVisible());
        QCOMPARE(list->count(), 0);
        QVERIFY(classing.isVisible());
        click(classing, "ok");
        QCOMPARE(sh.boxes.size(), std::size_t{1});
        reporter& results = sh.nav.get<reporter>();
        QVERIFY(results.isVisible());
        QCOMPARE(
            listitems(*child<QListWidget>(results, "List3")),
            (QStringList{QStringLiteral("-20"), QStringLiteral("-10.5"), QStringLiteral(" 50")}));
        QCOMPARE(
            listitems(*child<QListWidget>(results, "List4")),
            (QStringList{QStringLiteral(" 100"), QStringLiteral("-12"), QStringLiteral(" 0")}));
        // -12.5, 2.25, 23, 89 and 89; the upside-down classes hold nothing.
        QCOMPARE(listitems(*child<QListWidget>(results, "List5")),
                 (QStringList{QStringLiteral(" 5"), QStringLiteral(" 0"), QStringLiteral(" 0")}));
    }

    // A new number of classes while the limits window is shown: its list
    // follows, and nothing addresses a class that is gone.
    void newnumberwhileshown() {
        shell sh;
        startwith(sh, TOWNS);
        classer& classing = openclasser(sh);
        QVERIFY(clickitem(*child<QListWidget>(classing, "List1"), QStringLiteral(" 5")));
        QVERIFY(clickitem(*child<QListWidget>(classing, "List2"), QStringLiteral("User-Defined")));
        user& win = sh.nav.get<user>();
        auto* list = child<QListWidget>(win, "List1");
        QVERIFY(clickitem(*list, QStringLiteral(" 5")));

        QVERIFY(clickitem(*child<QListWidget>(classing, "List1"), QStringLiteral(" 2")));
        QCOMPARE(child<QLabel>(win, "Label2")->text(), QStringLiteral(" 2"));
        QCOMPARE(listitems(*list), (QStringList{QStringLiteral(" 1"), QStringLiteral(" 2")}));
        QVERIFY(list->selectedItems().isEmpty());
        QTest::keyClicks(child<QLineEdit>(win, "Text1"), QStringLiteral("7"));
        QCOMPARE(sh.state->classlow.size(), std::size_t{3});
        QCOMPARE(sh.state->classlow[1], 0.0);
        QCOMPARE(sh.state->classlow[2], 0.0);

        typelimits(win, 2, QStringLiteral("-20"), QStringLiteral("20000"));
        click(win, "ok");
        QVERIFY(sh.boxes.empty());
        QCOMPARE(listitems(*child<QListWidget>(sh.nav.get<reporter>(), "List5")),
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
        shell sh;
        startwith(sh, QStringLiteral("states3.txt"));
        classer& win = openclasser(sh);
        QVERIFY(clickitem(*child<QListWidget>(win, "List1"), QStringLiteral(" 4")));
        QVERIFY(clickitem(*child<QListWidget>(win, "List2"), method));
        click(win, "ok");
        QCOMPARE(sh.boxes.size(), std::size_t{1});
        QCOMPARE(sh.boxes[0].text, QString::fromUtf8(FEWER_OBS_THAN_CLASSES.data()));
        QCOMPARE(sh.boxes[0].title, QStringLiteral("ERROR"));
        QVERIFY(win.isVisible());
        QVERIFY(sh.nav.existing<reporter>() == nullptr);
        // Three classes are possible.
        QVERIFY(clickitem(*child<QListWidget>(win, "List1"), QStringLiteral(" 3")));
        click(win, "ok");
        QCOMPARE(sh.boxes.size(), std::size_t{1});
        QVERIFY(sh.nav.get<reporter>().isVisible());
    }

    // Graph leaves the results under the graph; Return brings them back.
    void graphandreturn() {
        shell sh;
        startwith(sh, TOWNS);
        classer& classing = openclasser(sh);
        QVERIFY(clickitem(*child<QListWidget>(classing, "List1"), QStringLiteral(" 2")));
        QVERIFY(
            clickitem(*child<QListWidget>(classing, "List2"), QStringLiteral("Equal Interval")));
        click(classing, "ok");
        reporter& results = sh.nav.get<reporter>();
        const QStringList shown = listitems(*child<QListWidget>(results, "List1"));
        intro& main = sh.nav.get<intro>();

        click(results, "graph");
        grapher& graph = sh.nav.get<grapher>();
        QVERIFY(graph.isVisible());
        QVERIFY(sh.state->fromresults);
        QVERIFY(!main.isVisible());
        click(graph, "ok");
        QVERIFY(!graph.isVisible());
        QVERIFY(results.isVisible());
        QVERIFY(!main.isVisible());
        QCOMPARE(listitems(*child<QListWidget>(results, "List1")), shown);
        click(results, "ok");
        QVERIFY(main.isVisible());
    }

    void printtopdf() {
        AppState s;
        std::vector<Record> records;
        for (int i = 1; i <= 1000; ++i)
            records.push_back({"Place number " + std::to_string(i), (i * 7919) % 1000 + 0.25});
        loadrecords(s, records, "A thousand places");
        newclasstable(s, 15);
        s.method = 1;
        QVERIFY(computelimits(s).done);
        assignclasses(s);
        const QStringList lines = qtexts(reportlines(s));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(printreport(lines, printer));
        checkpdf(pdf, lines);
    }

    // Print in the results window with no printer installed.
    void printwithoutprinter() {
        shell sh;
        startwith(sh, TOWNS);
        classer& classing = openclasser(sh);
        QVERIFY(clickitem(*child<QListWidget>(classing, "List1"), QStringLiteral(" 2")));
        QVERIFY(clickitem(*child<QListWidget>(classing, "List2"), QStringLiteral("Quantiles")));
        click(classing, "ok");
        reporter& results = sh.nav.get<reporter>();

        QTemporaryDir dir;
        QString answer;
        int asked = 0;
        results.setprintdesk({[] { return QString(); },
                              [&](const QString&) {
                                  ++asked;
                                  return answer;
                              }});
        // Declined: nothing written, nothing said.
        click(results, "printer");
        QCOMPARE(asked, 1);
        QVERIFY(QDir(dir.path()).isEmpty());
        QVERIFY(sh.boxes.empty());

        answer = dir.filePath(QStringLiteral("towns.pdf"));
        click(results, "printer");
        QVERIFY(sh.boxes.empty());
        checkpdf(answer, qtexts(reportlines(*sh.state)));

        answer = dir.filePath(QStringLiteral("no-such-folder/towns.pdf"));
        click(results, "printer");
        QCOMPARE(sh.boxes.size(), std::size_t{1});
        QCOMPARE(sh.boxes[0].text, QString::fromLatin1(PRINT_FAILED));
        QCOMPARE(sh.boxes[0].title, QStringLiteral("ERROR"));
    }
};

MORVIK_UI_TEST_MAIN(classingtest)
#include "classing_test.moc"
