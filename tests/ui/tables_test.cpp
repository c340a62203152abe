// The table roads of the windows: a table or a layer's attributes imported,
// the layer mapped and written back with its classes, the results written as
// a tidy table.

#include "uitest.h"

#include "boundaries/loader.h"
#include "import/importer.h"
#include "import/table.h"
#include "map/join.h"
#include "mapdraw/mapscene.h"
#include "ui/drawingsurface.h"
#include "ui/graphwindow.h"
#include "ui/mapwindow.h"
#include "ui/resultswindow.h"
#include "ui/tablewindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTableWidget>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <deque>

#include <unistd.h>

using namespace morvik;
using namespace morvik::ui;

namespace {

// A shell whose file dialogs are answered from a queue.
struct Answered : Loaded {
    // Paths handed out one per file dialog in queue order; an empty queue answers with an empty
    // string.
    std::deque<QString> files;
    // Every question asked is kept, so tests can check its caption and starting path.
    std::vector<FileQuestion> asked;

    explicit Answered(const std::vector<Record>& rows) : Loaded(rows) {
        // The answerer captures this, so each dialog reads this object's queue and records itself
        // in asked.
        nav.desktop().setfileanswerer([this](const FileQuestion& q) {
            asked.push_back(q);
            if (files.empty()) return QString();
            const QString path = files.front();
            files.pop_front();
            return path;
        });
    }
};

// Boundary module path from the build, given to every BoundaryReader the tests make.
const std::string MODULE = MORVIK_BOUNDARYMODULE;

// A fixture that cannot be written in full stops the whole run with qFatal instead of letting
// later checks read a short file.
void writefile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Four counties as a layer of their own attributes: an integer key, a name
// and a population, the last one's null.
const QByteArray LAYER = R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"code":1001,"name":"Autauga","pop":55869.5},
 "geometry":{"type":"Polygon","coordinates":[[[-86.9,32.3],[-86.4,32.3],[-86.4,32.7],[-86.9,32.3]]]}},
{"type":"Feature","properties":{"code":1003,"name":"Baldwin","pop":223234},
 "geometry":{"type":"Polygon","coordinates":[[[-88.0,30.2],[-87.4,30.2],[-87.4,31.3],[-88.0,30.2]]]}},
{"type":"Feature","properties":{"code":6037,"name":"Los Angeles","pop":10014009},
 "geometry":{"type":"Polygon","coordinates":[[[-118.9,33.7],[-117.6,33.7],[-117.6,34.8],[-118.9,33.7]]]}},
{"type":"Feature","properties":{"code":48201,"name":"Harris","pop":null},
 "geometry":{"type":"Polygon","coordinates":[[[-95.9,29.5],[-94.9,29.5],[-94.9,30.2],[-95.9,29.5]]]}}
]})";

// The main window, File, Import Table, the file dialogs and list questions
// answered from queues.
struct TableRoad : Loaded, QueuedAnswers {
    // Two rows titled "Earlier data" are loaded first, so every import here replaces existing
    // data; answer hooks the queued answers into the desktop's dialogs.
    TableRoad() : Loaded({{"Earlier", 1}, {"Data", 2}}, "Earlier data") { answer(nav.desktop()); }

    // Stops the run if Import Table is off, and gives each table window a boundary reader so
    // layers can be opened as tables.
    TableWindow& tables() {
        if (!menu(MainWindow::TABLE)) qFatal("Import Table is off");
        TableWindow& w = opened<TableWindow>(*this);
        w.setboundaryreader(BoundaryReader(MODULE));
        return w;
    }

    // The path is queued before Open is clicked, so the dialog that Open raises receives it;
    // nodiscard makes callers check that the click happened.
    [[nodiscard]] bool openfile(TableWindow& w, const QString& path) {
        files.push_back(path);
        return click(w, TableWindow::OPEN);
    }
};

// Reads each column's header text in order; every column is expected to have a header item.
QStringList headers(QTableWidget& grid) {
    QStringList names;
    for (int c = 0; c < grid.columnCount(); ++c)
        names.append(grid.horizontalHeaderItem(c)->text());
    return names;
}

QComboBox& combo(QWidget& w, const char* name) {
    return *child<QComboBox>(w, name);
}

// The row of the observation keyed key.
int rowof(const AppState& s, const std::string& key) {
    // Observations are numbered from 1 to nobs; an unknown key stops the run, since qFatal does
    // not return.
    for (int row = 1; row <= s.nobs; ++row)
        if (observationkey(s.obsname[row]) == key) return row;
    qFatal("no observation %s", key.c_str());
}

} // namespace

class tablestest : public QObject {
    Q_OBJECT
  private slots:
    // File, Import Table..., right after Import Data: a CSV file's columns
    // and first rows shown, a ratio picked by keyboard, and the import done
    // as a data file's is: View and Class on, the graph of the data before
    // erased, the rows left out listed.
    void importsatable() {
        TableRoad sh;
        // The File menu must list Import Data first and Import Table right after it.
        const QList<QAction*> items = sh.main().findChild<QMenu*>(MainWindow::FILEMENU)->actions();
        QCOMPARE(items[0]->objectName(), QString::fromLatin1(MainWindow::IMPORT));
        QCOMPARE(items[1]->objectName(), QString::fromLatin1(MainWindow::TABLE));
        QCOMPARE(items[1]->text(), QStringLiteral("Import Table..."));

        // A graph of the earlier data is drawn first, so the check at the end of the import can
        // show that the import erased it.
        QVERIFY(sh.menu(MainWindow::GRAPH));
        GraphWindow& graph = opened<GraphWindow>(sh);
        QVERIFY(click(graph, GraphWindow::BEGIN));
        QVERIFY(!child<DrawingSurface>(graph, GraphWindow::SURFACE)->shapes().empty());
        QVERIFY(click(graph, GraphWindow::OK));

        const QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("counties.csv"));
        writefile(csv,
                  "fips,name,pop,area\n01001,Autauga,55869,594.4\n01003,Baldwin,NA,1589.8\n"
                  "06037,\"Los Angeles, CA\",\"10,014,009\",4057.9\n48201,Harris,4731145,1703.5\n");
        TableWindow& w = sh.tables();
        QCOMPARE(w.windowTitle(), QStringLiteral("Import Table"));
        // Open starts with the focus, so the Return pressed below clicks Open.
        QCOMPARE(focusname(w), QString::fromLatin1(TableWindow::OPEN));
        QVERIFY(!enabled(w, TableWindow::START));
        sh.files.push_back(csv);
        press(w, Qt::Key_Return);
        QCOMPARE(sh.asked.size(), std::size_t{1});
        // The first file dialog starts in the desktop's samples folder.
        QCOMPARE(sh.asked[0].start, sh.nav.desktop().samplesfolder());
        auto* grid = child<QTableWidget>(w, TableWindow::PREVIEW);
        QCOMPARE(headers(*grid), (QStringList{QStringLiteral("fips"), QStringLiteral("name"),
                                              QStringLiteral("pop"), QStringLiteral("area")}));
        // Four data rows; the header line is not a row.
        QCOMPARE(grid->rowCount(), 4);
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("01001"));
        // A quoted field keeps its comma and loses its quotes.
        QCOMPARE(grid->item(2, 1)->text(), QStringLiteral("Los Angeles, CA"));
        // By default the first column is the key, the value is the pop column, and the title
        // follows the value's name.
        QCOMPARE(combo(w, TableWindow::KEY).currentText(), QStringLiteral("fips"));
        QCOMPARE(combo(w, TableWindow::VALUE).currentText(), QStringLiteral("pop"));
        QCOMPARE(child<QLineEdit>(w, TableWindow::TITLE)->text(), QStringLiteral("pop"));
        // The scale stays off until a column to divide by is chosen.
        QVERIFY(!enabled(w, TableWindow::SCALE));

        // Divided by the area, per 100,000, through the keyboard alone.
        combo(w, TableWindow::PER).setFocus();
        // End picks the last column, area, which turns the scale on; Tab then reaches it.
        press(w, Qt::Key_End);
        QCOMPARE(combo(w, TableWindow::PER).currentText(), QStringLiteral("area"));
        press(w, Qt::Key_Tab);
        QCOMPARE(focusname(w), QString::fromLatin1(TableWindow::SCALE));
        // End picks the last scale, 100,000, and the title is rebuilt from value, scale and
        // column.
        press(w, Qt::Key_End);
        QCOMPARE(child<QLineEdit>(w, TableWindow::TITLE)->text(),
                 QStringLiteral("pop per 100,000 area"));
        press(w, Qt::Key_Return);

        const AppState& s = *sh.state;
        QVERIFY(sh.boxes.empty());
        // Baldwin's NA is left out, so 3 rows remain; the quoted "10,014,009" reads as 10014009,
        // and 10014009 / 4057.9 * 100000 is about 246.8 million. Keys keep their leading zeros, as
        // in "06037".
        QCOMPARE(s.nobs, 3);
        QCOMPARE(s.title, std::string("pop per 100,000 area"));
        QCOMPARE(s.obsvalue[rowof(s, "06037")], 10014009 / 4057.9 * 100000);
        QCOMPARE(s.obsvalue[rowof(s, "01001")], 55869 / 594.4 * 100000);
        QCOMPARE(labeltext(w, TableWindow::RESULT),
                 QStringLiteral("3 observations imported; 1 rows left out"));
        QCOMPARE(listitems(*child<QListWidget>(w, TableWindow::LEFTOUT)),
                 QStringList{QStringLiteral("01003")});
        QVERIFY(enabled(sh.main(), MainWindow::VIEWMENU));
        QVERIFY(enabled(sh.main(), MainWindow::CLASS));
        // The graph drawn before the import is empty again.
        QVERIFY(child<DrawingSurface>(graph, GraphWindow::SURFACE)->shapes().empty());

        // A refused table says why and changes nothing.
        const QString bad = dir.filePath(QStringLiteral("bad.csv"));
        writefile(bad, "fips,pop\n01001,12\n01003,twelve\n");
        QVERIFY(sh.openfile(w, bad));
        QVERIFY(click(w, TableWindow::START));
        // No box was shown before (checked above), so this error is the only one.
        QCOMPARE(sh.boxes.size(), std::size_t{1});
        QCOMPARE(sh.boxes[0].title, QStringLiteral("ERROR"));
        QVERIFY2(sh.boxes[0].text.contains(QStringLiteral("line 3")) &&
                     sh.boxes[0].text.contains(QStringLiteral("pop")),
                 qPrintable(sh.boxes[0].text));
        QCOMPARE(s.nobs, 3);
        QCOMPARE(s.title, std::string("pop per 100,000 area"));
        QCOMPARE(s.obsvalue[rowof(s, "06037")], 10014009 / 4057.9 * 100000);
    }

    // A layer's own attributes imported by an integer key; the map then
    // draws that layer joined by it, and Save Layer writes each feature's
    // class back, the feature left out with nulls.
    void importsandwritesalayer() {
        TableRoad sh;
        const QTemporaryDir dir;
        const QString layer = dir.filePath(QStringLiteral("counties.geojson"));
        writefile(layer, LAYER);
        TableWindow& w = sh.tables();
        // The layer's attributes are read through the reader set in tables(); only the properties
        // become columns.
        QVERIFY(sh.openfile(w, layer));
        QVERIFY(sh.boxes.empty());
        QCOMPARE(
            headers(*child<QTableWidget>(w, TableWindow::PREVIEW)),
            (QStringList{QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("pop")}));
        QCOMPARE(combo(w, TableWindow::VALUE).currentText(), QStringLiteral("pop"));
        QVERIFY(click(w, TableWindow::START));
        // Harris has a null population, so it is left out and listed by its code.
        QCOMPARE(sh.state->nobs, 3);
        QCOMPARE(listitems(*child<QListWidget>(w, TableWindow::LEFTOUT)),
                 QStringList{QStringLiteral("48201")});

        ResultsWindow& results = quantilesintwo(sh);
        QVERIFY(click(results, ResultsWindow::MAP));
        MapWindow& map = opened<MapWindow>(sh);
        // The map loads in the background; the test waits up to 20 seconds for it to finish.
        QVERIFY(QTest::qWaitFor([&map] { return !map.working(); }, 20000));
        // All four features are in the scene, including the one without an observation.
        QCOMPARE(map.scene().size(), std::size_t{4});
        QCOMPARE(combo(map, MapWindow::FIELD).currentText(), QStringLiteral("code"));
        const QString report = child<QPlainTextEdit>(map, MapWindow::REPORT)->toPlainText();
        QVERIFY2(report.startsWith(QStringLiteral("3 of 3")), qPrintable(report));
        const AppState& s = *sh.state;
        // Each of the first three features shows the class of the observation with its key; the
        // fourth has no data and shows class 0.
        for (std::size_t i = 0; i < 3; ++i)
            QCOMPARE(map.scene().classof(i),
                     s.obsclass[rowof(s, map.scene().key(i).toStdString())]);
        QCOMPARE(map.scene().classof(3), 0);

        const QString gpkg = dir.filePath(QStringLiteral("classed.gpkg"));
        // Save Layer's file dialog is answered with the GeoPackage path.
        sh.files.push_back(gpkg);
        QVERIFY(click(map, MapWindow::SAVELAYER));
        QVERIFY(sh.boxes.empty());
        // The written file is read back through a fresh reader, layer 0, as a table.
        const TableRead back = BoundaryReader(MODULE).readattributes(gpkg.toStdString(), 0);
        QVERIFY2(back.error.empty(), back.error.c_str());
        // Returns a column's cells by name and stops the run if the column is absent.
        const auto column = [&back](const std::string& name) {
            for (const TableColumn& c : back.table.columns)
                if (c.name == name) return c.cells;
            qFatal("no column %s", name.c_str());
        };
        const std::vector<std::string> codes = column("code"), classes = column("class"),
                                       colours = column("colour"), values = column("value");
        // Features keep their order in the layer, with the integer codes read back as text.
        QCOMPARE(codes, (std::vector<std::string>{"1001", "1003", "6037", "48201"}));
        for (std::size_t i = 0; i < 3; ++i) {
            const int row = rowof(s, codes[i]);
            QCOMPARE(classes[i], std::to_string(s.obsclass[row]));
            QCOMPARE(std::stod(values[i]), s.obsvalue[row]);
            QCOMPARE(QString::fromStdString(colours[i]), map.scene().fill(i).name());
        }
        // The left-out feature's class and colour come back as empty strings.
        QCOMPARE(classes[3], std::string());
        QCOMPARE(colours[3], std::string());

        // A layer that cannot be written says so and leaves nothing.
        const QString missing = dir.filePath(QStringLiteral("gone/classed.gpkg"));
        sh.files.push_back(missing);
        QVERIFY(click(map, MapWindow::SAVELAYER));
        // The successful save left no box, so this error is the first.
        QCOMPARE(sh.boxes.size(), std::size_t{1});
        QCOMPARE(sh.boxes[0].title, QStringLiteral("ERROR"));
        QVERIFY(!QFileInfo::exists(missing));
        // The failed save creates neither the file nor its folder.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("gone"))));
    }

    // Keys that lost their leading zeros: the map's join offers them back,
    // and once accepted matches them, the observations keeping their names.
    void offersleadingzeros() {
        TableRoad sh;
        const QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("codes.csv"));
        // The table's codes lack leading zeros.
        writefile(csv, "code,pop\n1001,5\n1003,7\n6037,9\n48201,11\n");
        QByteArray layer = LAYER;
        // The layer's integer codes become five-character strings: 1001 becomes "01001", 48201
        // stays "48201". So without padding only 48201 matches, and three observations match only
        // once padded.
        for (const char* code : {"1001", "1003", "6037", "48201"})
            layer.replace(QByteArray("\"code\":") + code,
                          QByteArray("\"code\":\"") + QByteArray(code).rightJustified(5, '0') +
                              '"');
        const QString geojson = dir.filePath(QStringLiteral("counties.geojson"));
        writefile(geojson, layer);
        TableWindow& w = sh.tables();
        QVERIFY(sh.openfile(w, csv));
        QVERIFY(click(w, TableWindow::START));
        QCOMPARE(sh.state->nobs, 4);

        ResultsWindow& results = quantilesintwo(sh);
        QVERIFY(click(results, ResultsWindow::MAP));
        MapWindow& map = opened<MapWindow>(sh);
        // The map gets its own reader before opening the layer.
        map.setboundaryreader(BoundaryReader(MODULE));
        // The pad question is answered Yes.
        sh.yesno = Reply::Yes;
        sh.files.push_back(geojson);
        QVERIFY(click(map, MapWindow::OPEN));
        QVERIFY(QTest::qWaitFor([&map] { return !map.working(); }, 20000));
        // The only box is the pad question itself.
        QCOMPARE(sh.boxes.size(), std::size_t{1});
        QCOMPARE(sh.boxes[0].style, BOX_YESNO);
        QCOMPARE(
            sh.boxes[0].text,
            QStringLiteral("3 observations match only with leading zeros restored: pad them?"));
        QVERIFY(child<QCheckBox>(map, MapWindow::PAD)->isChecked());
        QCOMPARE(combo(map, MapWindow::FIELD).currentText(), QStringLiteral("code"));
        const QString report = child<QPlainTextEdit>(map, MapWindow::REPORT)->toPlainText();
        // With padding accepted, all four observations join.
        QVERIFY2(report.startsWith(QStringLiteral("4 of 4")), qPrintable(report));
        // Padding changes only the join; the observation's own key stays "1001".
        QCOMPARE(observationkey(sh.state->obsname[rowof(*sh.state, "1001")]), std::string("1001"));

        // Unticked, the join is as before and the report offers it again.
        child<QCheckBox>(map, MapWindow::PAD)->setChecked(false);
        const QString unpadded = child<QPlainTextEdit>(map, MapWindow::REPORT)->toPlainText();
        QVERIFY2(unpadded.startsWith(QStringLiteral("1 of 4")) &&
                     unpadded.contains(QStringLiteral("3 observations match only")),
                 qPrintable(unpadded));
        QCOMPARE(sh.boxes.size(), std::size_t{1});
    }

    // Save Table writes the classing shown, a row per observation in the
    // order the data were read, under a name with the table's suffix.
    void savesthetidytable() {
        // The rows are given out of alphabetical order, so the file must keep the order they were
        // read in.
        Answered sh({{"Texas", 29.1}, {"Alaska", 0.7}, {"Ohio", 11.8}, {"Maine", 1.4}});
        ResultsWindow& w = quantilesintwo(sh);
        const AppState& s = *sh.state;
        const QTemporaryDir dir;
        // The path has no suffix; the check below reads classes.csv, so ".csv" is added.
        sh.files.push_back(dir.filePath(QStringLiteral("classes")));
        QVERIFY(click(w, ResultsWindow::SAVETABLE));
        QCOMPARE(sh.asked.size(), std::size_t{1});
        QCOMPARE(sh.asked[0].caption, QStringLiteral("Save Table"));
        QVERIFY2(sh.asked[0].start.endsWith(QStringLiteral(".csv")), qPrintable(sh.asked[0].start));
        QVERIFY(sh.boxes.empty());

        const QList<QByteArray> lines =
            filebytes(dir.filePath(QStringLiteral("classes.csv"))).split('\n');
        QCOMPARE(lines.size(), 6); // the header, four rows, the last line end
        QCOMPARE(lines[0], QByteArray("key,value,class,low,high"));
        QCOMPARE(lines[5], QByteArray());
        const char* order[] = {"Texas", "Alaska", "Ohio", "Maine"};
        for (int i = 0; i < 4; ++i) {
            const QList<QByteArray> f = lines[i + 1].split(',');
            QCOMPARE(f.size(), 5);
            QCOMPARE(f[0], QByteArray(order[i]));
            // Finds the observation's row by key, counting from 1.
            int row = 1;
            while (observationkey(s.obsname[row]) != order[i])
                ++row;
            QCOMPARE(f[1].toDouble(), s.obsvalue[row]);
            const int cls = s.obsclass[row];
            // After classing, every observation has a class of at least 1.
            QVERIFY(cls >= 1);
            QCOMPARE(f[2].toInt(), cls);
            // low and high come from that class's bounds in the state.
            QCOMPARE(f[3].toDouble(), s.classlow[cls]);
            QCOMPARE(f[4].toDouble(), s.classhigh[cls]);
        }
    }

    // A table that cannot be written says so and leaves what stood there.
    void savetablefailureslosenothing() {
        Answered sh({{"Texas", 29.1}, {"Alaska", 0.7}});
        ResultsWindow& w = quantilesintwo(sh);
        const QTemporaryDir dir;
        // Writing under the missing folder "gone" must fail.
        const QString missing = dir.filePath(QStringLiteral("gone/classes.csv"));
        sh.files.push_back(missing);
        QVERIFY(click(w, ResultsWindow::SAVETABLE));
        QCOMPARE(sh.boxes.size(), std::size_t{1});
        QCOMPARE(sh.boxes[0].title, QStringLiteral("ERROR"));
        // The message is TABLE_NOTWRITTEN with the path filled in by arg.
        QCOMPARE(sh.boxes[0].text, QString::fromLatin1(TABLE_NOTWRITTEN).arg(missing));
        QVERIFY(!QFileInfo::exists(missing));

        // One with a second hard link is not replaced.
        const QString earlier =
            hardlinked(QDir(dir.path()), QStringLiteral("classes.csv"), QStringLiteral("link.csv"));
        QVERIFY(!earlier.isEmpty());
        sh.files.push_back(earlier);
        QVERIFY(click(w, ResultsWindow::SAVETABLE));
        // Refusing to replace it adds a second error box.
        QCOMPARE(sh.boxes.size(), std::size_t{2});
        // The linked file's bytes are unchanged.
        QCOMPARE(filebytes(earlier), QByteArray("earlier"));
        // Only the two linked names remain, so no partial or scratch file is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("classes.csv"), QStringLiteral("link.csv")}));
    }
};

MORVIK_UI_TEST_MAIN(tablestest)
#include "tables_test.moc"
