// The map window: opened from the results window, joined to a boundary
// file, coloured by the classing, exported and refusing bad input.

#include "pdfcheck.h"
#include "uitest.h"

#include "boundaries/boundaries.h"
#include "boundaries/loader.h"
#include "map/colours.h"
#include "map/join.h"
#include "mapdraw/mapexport.h"
#include "mapdraw/maplook.h"
#include "mapdraw/mapscene.h"
#include "ui/classingwindow.h"
#include "ui/comparisonwindow.h"
#include "ui/mapview.h"
#include "ui/mapwindow.h"
#include "ui/resultswindow.h"
#include "ui/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <deque>

#include <unistd.h>

using namespace morvik;
using namespace morvik::mapdraw;
using namespace morvik::ui;

namespace {

// The sample data folder and the faulty map inputs come from build definitions. STATES is the
// shipped boundary file that most tests join to, and TITLE is the title the import gives the data,
// which the legend, the PDF and the print checks must find again.
const QString SAMPLES = QStringLiteral(MORVIK_SAMPLES);
const QString STATES = SAMPLES + QStringLiteral("/us-states.geojson");
const QString BAD = QStringLiteral(MORVIK_UITESTDATA "/map/");
const QString TITLE = QStringLiteral("US states, population 2020");
// The boundary reader's module, in the build folder rather than beside the test.
const std::string MODULE = MORVIK_BOUNDARYMODULE;
// A wait between two turns of the event loop that the user would feel as a
// frozen window.
constexpr qint64 FROZEN = 500;

// The program with the 2020 populations classed by Minimum Variance into 5
// classes through the windows, the file dialogs answered from a queue.
struct Road : Shell, QueuedAnswers {
    // Routing the file dialogs and message boxes to the queue comes first, before any window
    // opens, so that no dialog blocks the import and classing that follow.
    Road() {
        answer(nav.desktop());
        nav.showmain();
        importthrough(*this, SAMPLES, QStringLiteral("us-states-population-2020.txt"), TITLE);
        // Every test in this file depends on the classed data, so a failed classing stops the
        // whole run rather than failing one check.
        if (!classby(QStringLiteral(" 5"), QStringLiteral("Minimum Variance")))
            qFatal("the road's classing failed");
        // The boxes from the import and classing are cleared, so a test's count of boxes covers
        // only what that test caused; for example, a count of one means exactly one message from
        // the step under test.
        boxes.clear();
    }

    // The number is given as the list shows it, with its leading space, as in " 5". The && chain
    // stops at the first click that fails, so a missing item leaves the Classing window open and
    // returns false.
    [[nodiscard]] bool classby(const QString& number, const QString& method) {
        if (!trigger(opened<MainWindow>(*this), MainWindow::CLASS)) return false;
        ClassingWindow& w = opened<ClassingWindow>(*this);
        return clickitem(*child<QListWidget>(w, ClassingWindow::NUMBERS), number) &&
               clickitem(*child<QListWidget>(w, ClassingWindow::METHODS), method) &&
               click(w, ClassingWindow::OK);
    }

    // The results window's Map.
    MapWindow& map() {
        // The Map button is clicked on the results window each time, which shows the existing map
        // window again. The reader is then set afresh from MODULE, so a test that replaced it gets
        // the working one back on the next call.
        if (!click(opened<ResultsWindow>(*this), ResultsWindow::MAP)) qFatal("Map is off");
        MapWindow& w = opened<MapWindow>(*this);
        w.setboundaryreader(BoundaryReader(MODULE));
        return w;
    }

    // Open boundaries..., answered with path (empty: cancelled), and the
    // file's reading waited for.
    [[nodiscard]] bool openfile(MapWindow& w, const QString& path) {
        // The path is queued before Open is clicked, so the file dialog that Open raises takes it.
        // An empty path answers the dialog as cancelled. The result is false if the click fails or
        // the reading is still going after 60 seconds.
        files.push_back(path);
        return click(w, MapWindow::OPEN) && QTest::qWaitFor([&w] { return !w.loading(); }, 60000);
    }

    // A map of the shipped states.
    MapWindow& statesmap() {
        // A failed or empty reading is fatal here because the tests built on this map have nothing
        // to check without the states.
        MapWindow& w = map();
        if (!openfile(w, STATES) || w.scene().empty()) qFatal("the states did not load");
        return w;
    }
};

// The feature whose join key is key.
std::size_t featureof(const MapScene& scene, const QString& key) {
    // A linear search over the scene's join keys. A missing key ends the run, so callers can use
    // the index without checking it.
    for (std::size_t i = 0; i < scene.size(); ++i)
        if (scene.key(i) == key) return i;
    qFatal("no feature %s", qPrintable(key));
}

// The observation row of a state.
int rowof(const AppState& s, const QString& name) {
    // Observation rows run from 1 to nobs. Names are compared through observationkey, the same key
    // the map's join uses, so a state matches its feature even when its stored name differs in
    // form.
    for (int row = 1; row <= s.nobs; ++row)
        if (observationkey(s.obsname[row]) == name.toStdString()) return row;
    qFatal("no observation %s", qPrintable(name));
}

// Classes are numbered from 1, but the palette's colours are indexed from 0. For example, with k =
// 5, class 5 takes colours[4]. reverse asks schemecolours for the palette in reverse order.
QColor classcolour(const char* scheme, int k, int cls, bool reverse = false) {
    return qcolour(
        schemecolours(*findscheme(scheme), k, reverse).colours[static_cast<std::size_t>(cls - 1)]);
}

// Every feature's fill is its observation's class colour.
void checkfills(const MapScene& scene, const AppState& s, const char* scheme, bool reverse) {
    // The states file yields 51 features, District of Columbia among them. For each feature, both
    // the class the scene records and its fill must match the class of the observation with the
    // same key.
    QCOMPARE(scene.size(), std::size_t{51});
    for (std::size_t i = 0; i < scene.size(); ++i) {
        const int cls = s.obsclass[rowof(s, scene.key(i))];
        QCOMPARE(scene.classof(i), cls);
        QCOMPARE(scene.fill(i), classcolour(scheme, s.nclasses, cls, reverse));
    }
}

// The join report's full text, which starts with the matched count, as in "51 of 51".
QString reportof(MapWindow& w) {
    return child<QPlainTextEdit>(w, MapWindow::REPORT)->toPlainText();
}

QComboBox& schemes(MapWindow& w) {
    return *child<QComboBox>(w, MapWindow::SCHEME);
}

// Schemes are found by the name stored as item data, not by the shown text. findData gives -1 for
// an unknown name, which the check catches.
void pickscheme(MapWindow& w, const char* name) {
    const int row = schemes(w).findData(QString::fromLatin1(name));
    QVERIFY(row >= 0);
    schemes(w).setCurrentIndex(row);
}

// What a window shows that bad input must leave alone.
struct Shown {
    // A snapshot of the feature count, file label, report and every fill. The defaulted ==
    // compares all four, so any change to what the window shows makes two snapshots unequal.
    std::size_t features;
    QString file, report;
    std::vector<QColor> fills;
    explicit Shown(MapWindow& w)
        : features(w.scene().size()), file(labeltext(w, MapWindow::FILE)), report(reportof(w)) {
        for (std::size_t i = 0; i < w.scene().size(); ++i)
            fills.push_back(w.scene().fill(i));
    }
    bool operator==(const Shown&) const = default;
};

// A GeoJSON file of features polygons, each a ring of vertices points in
// longitude and latitude, so that reading it projects too: big enough that
// its reading takes a while.
void writebigfile(const QString& path, int features, int vertices) {
    // The text is written piece by piece, so the file never has to be built whole in memory.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    f.write(R"({"type":"FeatureCollection","features":[)");
    for (int i = 0; i < features; ++i) {
        // Centres are laid out in rows of 50, one degree apart. For example, i = 123 gives cx =
        // -120 + 23 = -97 and cy = 30 + 2 = 32. The (i / 50) % 20 term lets up to 1000 features
        // share the grid.
        const double cx = -120 + (i % 50), cy = 30 + (i / 50) % 20;
        QByteArray ring;
        // The loop runs to v == vertices, and v % vertices turns that last angle back to 0, so the
        // ring ends on its first point, which closes it as a GeoJSON polygon needs. Each ring has
        // vertices + 1 points at radius 0.4 degrees.
        for (int v = 0; v <= vertices; ++v) {
            const double a = 2 * M_PI * (v % vertices) / vertices;
            ring += (v > 0 ? "," : "") + QByteArray("[") +
                    QByteArray::number(cx + 0.4 * std::cos(a), 'f', 6) + "," +
                    QByteArray::number(cy + 0.4 * std::sin(a), 'f', 6) + "]";
        }
        // Each feature after the first is preceded by a comma. Its name, F followed by its index,
        // is a text field the join can use.
        f.write((i > 0 ? "," : "") + QByteArray(R"({"type":"Feature","properties":{"name":"F)") +
                QByteArray::number(i) + R"("},"geometry":{"type":"Polygon","coordinates":[[)" +
                ring + "]]}}");
    }
    f.write("]}");
}

// The longest wait between two turns of the event loop while the window
// reads a file, and how many turns it took.
struct Heartbeat {
    // The timer's interval of 10 ms sets the shortest possible gap. A longer gap between timeouts
    // means the event loop was held up that long.
    QTimer timer;
    QElapsedTimer since;
    qint64 longest = 0;
    int beats = 0;
    explicit Heartbeat(const MapWindow& w) {
        timer.setInterval(10);
        // Each timeout measures the time since the one before and then restarts the clock. Only
        // gaps that end while the window is loading are counted, so the wait before loading begins
        // does not count. The lambda keeps a reference to w, so a Heartbeat must not outlive the
        // window.
        QObject::connect(&timer, &QTimer::timeout, [this, &w] {
            if (w.loading()) {
                longest = std::max(longest, since.elapsed());
                ++beats;
            }
            since.restart();
        });
        // Counting starts at construction and stops when the Heartbeat is destroyed, because the
        // timer is a member and dies with it.
        since.start();
        timer.start();
    }
};

} // namespace

class maptest : public QObject {
    Q_OBJECT
  private slots:
    void mapsthesampleroad() {
        Road sh;
        MapWindow& w = sh.map();
        QCOMPARE(w.windowTitle(), QStringLiteral("Map"));
        // The map window must open empty, with the export disabled until a file is read.
        QVERIFY(shown<ResultsWindow>(sh)); // modeless: the results stay
        QVERIFY(w.scene().empty());
        QVERIFY(!enabled(w, MapWindow::PNG));

        // Exactly one file question is asked, and it starts in the samples folder. The join
        // defaults to the "name" field, and every feature is matched.
        QVERIFY(sh.openfile(w, STATES));
        QCOMPARE(sh.asked.size(), std::size_t{1});
        QCOMPARE(sh.asked[0].start, sh.nav.desktop().samplesfolder());
        QVERIFY(sh.boxes.empty());
        QCOMPARE(child<QComboBox>(w, MapWindow::FIELD)->currentText(), QStringLiteral("name"));
        QVERIFY2(reportof(w).startsWith(QStringLiteral("51 of 51")), qPrintable(reportof(w)));
        checkfills(w.scene(), *sh.state, "YlOrRd", false);

        const Legend& legend = w.scene().legend();
        QCOMPARE(QString::fromStdString(legend.title), TITLE);
        QCOMPARE(QString::fromStdString(legend.classes), QStringLiteral("5 classes"));
        // Five classes give six legend rows. The last row, with a count of 0, is the one the PDF
        // checks read as "No data 0".
        QCOMPARE(legend.rows.size(), std::size_t{6});
        QCOMPARE(QString::fromStdString(legend.rows.back().count).trimmed(), QStringLiteral("0"));
        QVERIFY(enabled(w, MapWindow::PNG));

        // The next question starts at the file chosen last.
        QVERIFY(sh.openfile(w, {}));
        QCOMPARE(sh.asked.back().start, STATES);
        // A cancelled question keeps the map it had.
        QCOMPARE(w.scene().size(), std::size_t{51});
    }

    // What the screen shows: the fills where the features are, north up,
    // the aspect kept at any size.
    void drawsnorthupinitscolours() {
        Road sh;
        MapWindow& w = sh.statesmap();
        auto* view = child<MapView>(w, MapWindow::VIEW);
        for (const QSize size : {QSize(1100, 700), QSize(700, 900)}) {
            w.resize(size);
            // The wait lets the resize and the view's layout take effect before the transform is
            // read.
            QTest::qWait(20);
            const QTransform t = view->drawingtransform();
            // A positive scale that is equal on both axes means the aspect is kept and the map is
            // not mirrored. North up is checked separately below, by comparing where states lie on
            // screen.
            QVERIFY(t.m11() > 0);
            QCOMPARE(t.m11(), t.m22());
            // Each state is sampled at the middle of its bounding box, mapped to the view. The
            // logical point is multiplied by devicePixelRatio to address the grabbed image's
            // pixels.
            const QImage shot = view->grab().toImage();
            for (const char* state : {"Colorado", "Wyoming", "Kansas", "Texas"}) {
                const std::size_t i = featureof(w.scene(), QString::fromLatin1(state));
                const QPoint at = t.map(w.scene().path(i).boundingRect().center()).toPoint();
                QCOMPARE(shot.pixelColor(at * shot.devicePixelRatio()), w.scene().fill(i));
            }
            const auto middle = [&](const char* state) {
                const std::size_t i = featureof(w.scene(), QString::fromLatin1(state));
                return t.map(w.scene().path(i).boundingRect().center());
            };
            // Screen y grows downward, so Maine above Florida means north is up. California left
            // of Maine means west is on the left.
            QVERIFY(middle("Maine").y() < middle("Florida").y());
            QVERIFY(middle("California").x() < middle("Maine").x());
        }
    }

    void recoloursateverynewclassing() {
        Road sh;
        MapWindow& w = sh.statesmap();
        // The map stays open through a new classing and follows it without being asked.
        QVERIFY(sh.classby(QStringLiteral(" 3"), QStringLiteral("Quantiles")));
        QVERIFY(w.isVisible());
        QCOMPARE(QString::fromStdString(w.scene().legend().classes), QStringLiteral("3 classes"));
        checkfills(w.scene(), *sh.state, "YlOrRd", false);

        // A classing chosen in the comparison's table recolours it too.
        QVERIFY(click(opened<ResultsWindow>(sh), ResultsWindow::COMPARE));
        auto& table = *child<QTableWidget>(opened<ComparisonWindow>(sh), ComparisonWindow::TABLE);
        // Return on the comparison table's row 6 picks the classing that the legend then reports
        // as 7 classes.
        table.setCurrentCell(6, 0);
        QTest::keyClick(&table, Qt::Key_Return);
        QCOMPARE(QString::fromStdString(w.scene().legend().classes), QStringLiteral("7 classes"));
        checkfills(w.scene(), *sh.state, "YlOrRd", false);

        // The results' OK empties the classes; the map keeps what it showed.
        const Shown before(w);
        QVERIFY(click(opened<ResultsWindow>(sh), ResultsWindow::OK));
        QVERIFY(Shown(w) == before);
    }

    void schemesandtheirswitches() {
        Road sh;
        MapWindow& w = sh.statesmap();
        pickscheme(w, "Blues");
        // Blues is not a diverging scheme, so the centre field is disabled.
        QVERIFY(!enabled(w, MapWindow::CENTRE));
        checkfills(w.scene(), *sh.state, "Blues", false);
        child<QCheckBox>(w, MapWindow::REVERSE)->click();
        checkfills(w.scene(), *sh.state, "Blues", true);
        QVERIFY(!labeltext(w, MapWindow::NOTE).isEmpty());

        // The groups' headings cannot be chosen.
        auto* model = qobject_cast<QStandardItemModel*>(schemes(w).model());
        QVERIFY(model != nullptr);
        // Diverging is a group heading in the combo's model. It has to be found by text, since it
        // has no scheme data.
        const int heading = schemes(w).findText(QStringLiteral("Diverging"));
        QVERIFY(heading >= 0);
        QVERIFY(!(model->item(heading)->flags() & Qt::ItemIsSelectable));

        // Picking a diverging scheme enables the centre. The expected colours come from
        // centredcolours for the same centre of 5000000, and California's fill must be the
        // palette's last colour.
        pickscheme(w, "RdBu");
        QVERIFY(enabled(w, MapWindow::CENTRE));
        auto* centre = child<QLineEdit>(w, MapWindow::CENTRE);
        retype(*centre, QStringLiteral("5000000"));
        QTest::keyClick(centre, Qt::Key_Return);
        const Palette centred = centredcolours(*findscheme("RdBu"), *sh.state, 5000000, true);
        const std::size_t ca = featureof(w.scene(), QStringLiteral("California"));
        QCOMPARE(w.scene().fill(ca), qcolour(centred.colours.back()));

        // A centre that is not a number raises one box with CENTRE_NOTNUMBER and leaves the fills
        // centred as before.
        retype(*centre, QStringLiteral("5e6 people"));
        QTest::keyClick(centre, Qt::Key_Return);
        QCOMPARE(sh.boxes.size(), std::size_t{1});
        QCOMPARE(sh.boxes[0].text, QString::fromLatin1(CENTRE_NOTNUMBER));
        QCOMPARE(w.scene().fill(ca), qcolour(centred.colours.back()));
    }

    void roundsthelegendslimits() {
        Road sh;
        MapWindow& w = sh.statesmap();
        // The exact legend rows are copied before rounding, because the legend reference is read
        // again after the switch.
        const std::vector<LegendRow> exact = w.scene().legend().rows;
        child<QCheckBox>(w, MapWindow::ROUND)->click();
        const Legend& rounded = w.scene().legend();
        const std::vector<ClassLimits> want = roundedlimits(*sh.state);
        // Rounding changes only the lower limits' texts, to those of roundedlimits. The counts in
        // each row must stay the same as the exact ones.
        for (std::size_t c = 0; c < want.size(); ++c) {
            QCOMPARE(rounded.rows[c].low, want[c].low.text);
            QCOMPARE(rounded.rows[c].count, exact[c].count);
        }
    }

    void exports_data() {
        // The format's value is used as an index into the buttons and suffixes arrays in exports.
        // This only works if Png, Pdf and Svg have the values 0, 1 and 2, in that order.
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("name");
        QTest::addRow("png at 300 dpi") << int(MapWindow::Format::Png) << 300 << "map.png";
        QTest::addRow("png at 96 dpi") << int(MapWindow::Format::Png) << 96 << "map.png";
        QTest::addRow("png named without .png") << int(MapWindow::Format::Png) << 72 << "map";
        QTest::addRow("pdf") << int(MapWindow::Format::Pdf) << 300 << "map.pdf";
        QTest::addRow("svg") << int(MapWindow::Format::Svg) << 300 << "map.svg";
    }

    void exports() {
        QFETCH(int, format);
        QFETCH(int, dpi);
        QFETCH(QString, name);
        Road sh;
        MapWindow& w = sh.statesmap();
        // The DPI spin box is set even for PDF and SVG, although only the PNG check reads it.
        child<QSpinBox>(w, MapWindow::DPI)->setValue(dpi);
        const QTemporaryDir dir;
        const char* buttons[] = {MapWindow::PNG, MapWindow::PDF, MapWindow::SVG};
        sh.files.push_back(dir.filePath(name));
        QVERIFY(click(w, buttons[format]));
        QVERIFY2(sh.boxes.empty(), sh.boxes.empty() ? "" : qPrintable(sh.boxes[0].text));
        const char* suffixes[] = {".png", ".pdf", ".svg"};
        // The file is always expected as map plus the format's suffix, so a name typed without
        // .png gets the suffix added.
        const QString path = dir.filePath(QStringLiteral("map") + QLatin1String(suffixes[format]));
        // The folder must hold only that file, with no temporary or unsuffixed one left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
        switch (static_cast<MapWindow::Format>(format)) {
        case MapWindow::Format::Png:
            checkpng(path, w.scene(), dpi);
            break;
        case MapWindow::Format::Pdf:
            QVERIFY(filebytes(path).startsWith("%PDF-"));
            checkpdf(path, {TITLE, QStringLiteral("Minimum Variance"), QStringLiteral("5 classes"),
                            QStringLiteral("No data 0")});
            break;
        case MapWindow::Format::Svg:
            checksvg(path, *sh.state);
            break;
        }
    }

    // Each file is one way a boundary reading can fail, and each must be refused.
    void refusesbadboundaries_data() {
        QTest::addColumn<QString>("file");
        QTest::addRow("not readable by GDAL") << "garbage.geojson";
        QTest::addRow("no polygons or points") << "lines.geojson";
        QTest::addRow("no text field") << "numbers.geojson";
        QTest::addRow("every geometry invalid") << "bowties.geojson";
        QTest::addRow("missing") << "nosuchfile.geojson";
    }

    void refusesbadboundaries() {
        QFETCH(QString, file);
        Road sh;
        MapWindow& w = sh.statesmap();
        const Shown before(w);
        QVERIFY(sh.openfile(w, BAD + file));
        // The expected message is the reader's own error for the same file, read directly with
        // layer 0, so the box must pass the error through unchanged.
        const LoadResult direct = BoundaryReader(MODULE).loadlayer((BAD + file).toStdString(), 0);
        QVERIFY(!direct.error.empty());
        QCOMPARE(sh.boxes.size(), std::size_t{1});
        QCOMPARE(sh.boxes[0].title, QStringLiteral("ERROR"));
        QCOMPARE(sh.boxes[0].text, qtext(direct.error));
        QVERIFY(Shown(w) == before);
    }

    // Without the boundary reader's module the map says so when a file is
    // opened, and keeps what it shows.
    void saysthereaderismissing() {
        Road sh;
        MapWindow& w = sh.statesmap();
        const Shown before(w);
        // This module path does not exist, so loading the reader fails when a file is opened, not
        // when the reader is set.
        const QString module = BAD + QStringLiteral("no-such-module.so");
        w.setboundaryreader(BoundaryReader(module.toStdString()));
        QVERIFY(sh.openfile(w, STATES));
        QCOMPARE(sh.boxes.size(), std::size_t{1});
        QCOMPARE(sh.boxes[0].title, QStringLiteral("ERROR"));
        // The message must start with the fixed text and name the module path that failed.
        QVERIFY2(sh.boxes[0].text.startsWith(QString::fromLatin1(BOUNDARY_MODULE_NOTLOADED)) &&
                     sh.boxes[0].text.contains(module),
                 qPrintable(sh.boxes[0].text));
        QVERIFY(Shown(w) == before);
    }

    void leavesoutwhatcannotbedrawn() {
        Road sh;
        // sh.map() is used rather than statesmap, so the scene starts empty and the count below
        // comes from this file alone.
        MapWindow& w = sh.map();
        QVERIFY(sh.openfile(w, BAD + QStringLiteral("partly.geojson")));
        // Of the file's features, only one can be drawn. A single MAP_SKIPPED box reports it, and
        // the report lists the feature left out and starts with the matched count, "1 of 51".
        QCOMPARE(w.scene().size(), std::size_t{1});
        QCOMPARE(sh.boxes.size(), std::size_t{1});
        QCOMPARE(sh.boxes[0].text, QString::fromLatin1(MAP_SKIPPED));
        const QString report = reportof(w);
        QVERIFY2(report.contains(QStringLiteral("Feature 1 (Maine)")), qPrintable(report));
        QVERIFY2(report.startsWith(QStringLiteral("1 of 51")), qPrintable(report));
    }

    void picksalayer() {
        Road sh;
        MapWindow& w = sh.statesmap();
        const Shown before(w);
        const QString kml = BAD + QStringLiteral("layers.kml");
        // With no layer choice queued, the layer question is answered as cancelled, after offering
        // two layers. The map stays as it was.
        QVERIFY(sh.openfile(w, kml)); // the question cancelled
        QCOMPARE(sh.offered.size(), std::size_t{1});
        QCOMPARE(sh.offered[0].items.size(), 2);
        QVERIFY(Shown(w) == before);

        // The queued 1 is the answer to the next layer question and selects the point layer, which
        // joins three features.
        sh.choices.push_back(1);
        QVERIFY(sh.openfile(w, kml));
        QVERIFY(w.scene().pointlayer());
        QCOMPARE(w.scene().size(), std::size_t{3});
        QVERIFY2(reportof(w).startsWith(QStringLiteral("3 of 51")), qPrintable(reportof(w)));
        const std::size_t texas = featureof(w.scene(), QStringLiteral("Texas"));
        QCOMPARE(w.scene().fill(texas),
                 classcolour("YlOrRd", 5,
                             sh.state->obsclass[rowof(*sh.state, QStringLiteral("Texas"))]));
    }

    void exportfailuresleavenothing() {
        Road sh;
        MapWindow& w = sh.statesmap();
        const QTemporaryDir dir;
        // The folder "gone" does not exist, so writing fails. The box shows the path with the
        // platform's separators, and nothing is created in the temporary folder.
        const QString missing = dir.filePath(QStringLiteral("gone/map.svg"));
        sh.files.push_back(missing);
        QVERIFY(click(w, MapWindow::SVG));
        QCOMPARE(sh.boxes.size(), std::size_t{1});
        QCOMPARE(sh.boxes[0].text,
                 QString::fromLatin1(MAP_NOTWRITTEN).arg(QDir::toNativeSeparators(missing)));
        QVERIFY(
            QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());

        // A file that cannot be replaced (one with a second hard link) stays
        // as it was, and no temporary file is left beside it.
        const QString earlier =
            hardlinked(QDir(dir.path()), QStringLiteral("map.png"), QStringLiteral("link.png"));
        // hardlinked gives an empty path when it could not make the link, and the check catches
        // that before the export is tried.
        QVERIFY(!earlier.isEmpty());
        sh.files.push_back(earlier);
        QVERIFY(click(w, MapWindow::PNG));
        QCOMPARE(sh.boxes.size(), std::size_t{2});
        QCOMPARE(sh.boxes[1].text,
                 QString::fromLatin1(MAP_NOTWRITTEN).arg(QDir::toNativeSeparators(earlier)));
        // The earlier contents must stay as they were, and only the two linked names may remain in
        // the folder.
        QCOMPARE(filebytes(earlier), QByteArray("earlier"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("link.png"), QStringLiteral("map.png")}));
    }

    // Without a printer, Print offers the map as a PDF file, as the results
    // window offers its report, under the map's own caption; a name typed
    // without the suffix gets it.
    void printswithoutaprinterasapdf() {
        Road sh;
        MapWindow& w = sh.statesmap();
        const QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("printed"));
        // The system desk is kept, with only the printer lookup replaced to report no printer.
        PrintDesk desk = systemdesk();
        desk.findprinter = [] { return PrinterFound{PrintService::NoPrinter, {}}; };
        w.setprintdesk(desk);
        // The question list is cleared so that the count below covers only the Save Map question
        // that Print raises. Yes accepts the offer of a PDF.
        sh.asked.clear();
        sh.files.push_back(pdf);
        sh.yesno = Reply::Yes;
        QVERIFY(click(w, MapWindow::PRINT));
        QCOMPARE(sh.boxes.size(), std::size_t{1});
        QCOMPARE(sh.boxes[0].text, QStringLiteral("No printer is installed.  Save the map as a "
                                                  "PDF file instead?"));
        QCOMPARE(sh.asked.size(), std::size_t{1});
        QCOMPARE(sh.asked[0].caption, QStringLiteral("Save Map"));
        QVERIFY(sh.asked[0].start.endsWith(QStringLiteral(".pdf")));
        // The bare name must not exist, because the file is written under the name with .pdf
        // added.
        QVERIFY(!QFileInfo::exists(pdf));
        QVERIFY(filebytes(pdf + QStringLiteral(".pdf")).startsWith("%PDF-"));
        checkpdf(pdf + QStringLiteral(".pdf"), {TITLE, QStringLiteral("No data 0")});
        // Saving as a PDF leaves the status line empty.
        QCOMPARE(labeltext(w, MapWindow::STATUS), QString());
    }

    // With a default printer Print sends the map at once and says so under
    // the buttons, until the next classing recolours the map.
    void printsonthedefaultprinter() {
        Road sh;
        MapWindow& w = sh.statesmap();
        const QTemporaryDir dir;
        const QString pages = dir.filePath(QStringLiteral("pages.pdf"));
        std::vector<std::string> printers;
        PrintDesk desk;
        // No real printer is used: send records the printer name and draws the job into a PDF
        // file, which is then checked for the title and the no-data row.
        desk.findprinter = [] { return PrinterFound{PrintService::Found, "Plotter 2"}; };
        desk.send = [&](const PrintJob& job, const std::string& printer) {
            printers.push_back(printer);
            QPdfWriter writer(pages);
            return job.draw(writer);
        };
        w.setprintdesk(desk);
        QVERIFY(click(w, MapWindow::PRINT));
        QVERIFY(sh.boxes.empty());
        QCOMPARE(printers, std::vector<std::string>{"Plotter 2"});
        checkpdf(pages, {TITLE, QStringLiteral("No data 0")});
        QCOMPARE(labeltext(w, MapWindow::STATUS), QStringLiteral("Sent to Plotter 2."));
        // A new classing recolours the map and clears the status line.
        QVERIFY(sh.classby(QStringLiteral(" 4"), QStringLiteral("Quantiles")));
        QCOMPARE(labeltext(w, MapWindow::STATUS), QString());
    }

    // A big boundary file is read while the window goes on answering, with
    // its progress shown; Cancel (the key Enter, where the focus goes) stops
    // it and leaves the map shown as it was, and a whole reading replaces it.
    void readsbigfilesaway() {
        Road sh;
        MapWindow& w = sh.statesmap();
        const Shown before(w);
        const QTemporaryDir dir;
        const QString big = dir.filePath(QStringLiteral("big.geojson"));
        // 500 features of 1001 points each, to make a reading that lasts longer than the checks
        // made during it.
        writebigfile(big, 500, 1000);

        sh.files.push_back(big);
        QVERIFY(click(w, MapWindow::OPEN));
        // loading is already true when the click returns, so the reading goes on while the event
        // loop keeps running.
        QVERIFY(w.loading());
        QVERIFY(child<QProgressBar>(w, MapWindow::PROGRESS)->isVisible());
        QVERIFY(!enabled(w, MapWindow::OPEN));
        {
            // The inner block limits the Heartbeat's life, so its timer stops before Cancel is
            // pressed.
            const Heartbeat heart(w);
            // At a 10 ms interval, 300 ms should give far more than 5 beats. Fewer beats, or a gap
            // of FROZEN or more, means the window stopped answering.
            QTest::qWait(300);
            QVERIFY(w.loading());
            QVERIFY2(
                heart.beats >= 5 && heart.longest < FROZEN,
                qPrintable(QStringLiteral("%1 beats, %2 ms").arg(heart.beats).arg(heart.longest)));
        }
        // Focus moves to Cancel, so Return presses it.
        QCOMPARE(focusname(w), QString::fromLatin1(MapWindow::CANCEL));
        press(w, Qt::Key_Return);
        // Cancel ends loading at once, but the reader may still be working. working() turns false
        // only once it has stopped, which it must do within a second.
        QVERIFY(!w.loading());
        QVERIFY(!child<QProgressBar>(w, MapWindow::PROGRESS)->isVisible());
        QVERIFY(enabled(w, MapWindow::OPEN));
        QVERIFY(Shown(w) == before);
        // The reader stops within a second, and its reading is freed.
        QVERIFY(QTest::qWaitFor([&w] { return !w.working(); }, 1000));
        QVERIFY(Shown(w) == before);
        QVERIFY(sh.boxes.empty());

        sh.files.push_back(big);
        QVERIFY(click(w, MapWindow::OPEN));
        const Heartbeat heart(w);
        // The second reading runs to the end, and its gaps must also stay under FROZEN. Its 500
        // features then replace the states.
        QVERIFY(QTest::qWaitFor([&w] { return !w.loading(); }, 60000));
        qInfo("read in %d beats, the longest %lld ms", heart.beats, heart.longest);
        QVERIFY(heart.longest < FROZEN);
        QCOMPARE(w.scene().size(), std::size_t{500});
        QVERIFY2(labeltext(w, MapWindow::FILE).startsWith(QStringLiteral("big.geojson")),
                 qPrintable(labeltext(w, MapWindow::FILE)));
        QVERIFY(!w.working());
    }

  private:
    // The image's size is the export size in points, scaled by dpi / 72. For example, 720 points
    // at 300 dpi gives 3000 pixels, and the check against 10 * dpi holds the export width at 720
    // points. Dots per metre is dpi / 0.0254, as in 300 giving 11811.
    static void checkpng(const QString& path, const MapScene& scene, int dpi) {
        QImage image;
        QVERIFY(image.load(path, "PNG"));
        const QSizeF points = exportsize(scene);
        QCOMPARE(image.width(), qRound(points.width() * dpi / 72));
        QCOMPARE(image.height(), qRound(points.height() * dpi / 72));
        QCOMPARE(image.width(), 10 * dpi);
        QCOMPARE(image.dotsPerMeterX(), qRound(dpi / 0.0254));
    }

    static void checksvg(const QString& path, const AppState& s) {
        const QString svg = QString::fromUtf8(filebytes(path));
        QVERIFY(svg.startsWith(QStringLiteral("<?xml")));
        // There must be one path per feature, 51 in all.
        QCOMPARE(svg.count(QStringLiteral("<path ")), 51);
        // The expression needs the attributes in this order: key, class, fill, then the path data,
        // which starts with M. Each path's class and fill must match its observation under YlOrRd
        // with 5 classes.
        static const QRegularExpression feature(QStringLiteral(
            "<path data-key=\"([^\"]*)\" data-class=\"(\\d+)\" fill=\"([^\"]*)\" d=\"M"));
        QSet<QString> keys;
        for (const QRegularExpressionMatch& m : feature.globalMatch(svg)) {
            const int cls = s.obsclass[rowof(s, m.captured(1))];
            QCOMPARE(m.captured(2).toInt(), cls);
            QCOMPARE(m.captured(3), classcolour("YlOrRd", 5, cls).name());
            keys.insert(m.captured(1));
        }
        // Collecting the keys in a set makes 51 mean 51 different features, not one feature
        // repeated.
        QCOMPARE(keys.size(), 51);
        QVERIFY(keys.contains(QStringLiteral("District of Columbia")));
        QVERIFY(svg.contains(QStringLiteral(">No data</text>")));
    }
};

MORVIK_UI_TEST_MAIN(maptest)
#include "map_test.moc"
