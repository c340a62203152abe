// The data listing and graph windows.

#include "uitest.h"

#include "classing/classing.h"
#include "import/importer.h"
#include "output/graph.h"
#include "output/listing.h"
#include "state/numforms.h"
#include "ui/classingwindow.h"
#include "ui/drawingsurface.h"
#include "ui/graphwindow.h"
#include "ui/listingwindow.h"
#include "ui/mainwindow.h"
#include "ui/resultswindow.h"
#include "ui/widgets.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextLayout>

using namespace morvik;
using namespace morvik::ui;

namespace {

const Segment VERTICAL{1200, 720, 1200, 5520};
const Segment HORIZONTAL{1200, 5520, 7080, 5520};
const QColor DARKRED(128, 0, 0);
const QColor RED(255, 0, 0);

// A full-width name, a narrow one, a negative value and a non-ASCII name, so
// that a proportional font or a lost character shows.
const std::vector<Record> MIXED = {
    {"WWWWWWWWWWWWWWWWWWWWWWWWW", 6732}, {"iiiii", -12.5}, {"Zürich", 458}, {"Maine", 23}};

// Values whose texts are as long as they get, 22 characters, beside names
// of full width, and statistics as long.
const std::vector<Record> LONGEST = {{"WWWWWWWWWWWWWWWWWWWWWWWWW", -3.08888888888888e144},
                                     {"MMMMMMMMMMMMMMMMMMMMMMMMM", -8.88888888888888e-111},
                                     {"Zürich", 8.88888888888888e-120},
                                     {"Maine", 3.07777777777777e144}};

std::vector<Record> numbered(int n) {
    std::vector<Record> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({"Place " + std::to_string(i), 10.0 * i + (i % 7)});
    return rows;
}

QStringList expectedlisting(const AppState& s) {
    return shownrows(listinglines(s));
}

void checklisting(ListingWindow& win, const AppState& s) {
    QVERIFY(win.isVisible());
    QCOMPARE(listitems(*child<QAbstractItemView>(win, ListingWindow::LIST)), expectedlisting(s));
    QCOMPARE(labeltext(win, ListingWindow::TITLE), qtext(s.title));
    const StatCaptions stats = statcaptions(s);
    QCOMPARE(labeltext(win, ListingWindow::MINIMUM), qtext(stats.minimum));
    QCOMPARE(labeltext(win, ListingWindow::MAXIMUM), qtext(stats.maximum));
    QCOMPARE(labeltext(win, ListingWindow::MEAN), qtext(stats.mean));
    QCOMPARE(labeltext(win, ListingWindow::STDEV), qtext(stats.stdev));
}

// The shapes Begin must draw for the given axes: dots, then break lines.
std::vector<Shape> expectedshapes(const AppState& s, const Segment& vertical,
                                  const Segment& horizontal) {
    const GraphGeometry g = graphgeometry(s, vertical, horizontal, s.fromresults);
    std::vector<Shape> shapes;
    for (const Point& p : g.dots)
        shapes.push_back({Shape::Kind::Circle, {p.x, p.y}, {p.x, p.y}, DOTRADIUS, DARKRED, RED});
    for (const Segment& b : g.breaks)
        shapes.push_back({Shape::Kind::Line, {b.x1, b.y1}, {b.x2, b.y2}, 0, DARKRED, {}});
    return shapes;
}

DrawingSurface& surfaceof(GraphWindow& g) {
    return *child<DrawingSurface>(g, GraphWindow::SURFACE);
}

void pressbegin(GraphWindow& g) {
    QVERIFY(click(g, GraphWindow::BEGIN));
}

// Two classes split at 3377.5, as a classing would leave them.
void classintwo(AppState& s) {
    newclasstable(s, 2);
    s.classlow = {0, 23, 3377.5};
    s.classhigh = {0, 3377.5, 6732};
}

// Whether the positions of a row's text stand left to right, each before
// the next, as a list draws the row.
bool inorder(const QString& row, const QFont& font, const QList<qsizetype>& positions) {
    QTextLayout layout(row, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    for (qsizetype i = 1; i < positions.size(); ++i) {
        if (line.cursorToX(static_cast<int>(positions[i - 1])) >=
            line.cursorToX(static_cast<int>(positions[i])))
            return false;
    }
    return true;
}

// The observation list of the listing or, classed in two, of the results.
QAbstractItemView& observationlist(Loaded& sh, bool results) {
    if (!results) {
        if (!sh.menu(MainWindow::LISTER)) qFatal("List Data is off");
        return *child<QAbstractItemView>(opened<ListingWindow>(sh), ListingWindow::LIST);
    }
    return *child<QAbstractItemView>(quantilesintwo(sh), ResultsWindow::OBSERVATIONS);
}

} // namespace

class listgraphtest : public QObject {
    Q_OBJECT
  private slots:
    void listingopenokopen() {
        Loaded sh(MIXED);
        QVERIFY(sh.menu(MainWindow::LISTER));
        ListingWindow& win = opened<ListingWindow>(sh);
        QCOMPARE(win.windowTitle(), QStringLiteral("List Data"));
        checklisting(win, *sh.state);
        const char* captions[] = {"Minimum", "Maximum", "Mean", "Stan Dev"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(labeltext(win, ListingWindow::HEADS[i]), QString::fromLatin1(captions[i]));
        QVERIFY(child<QLabel>(win, ListingWindow::STDEV)->alignment() & Qt::AlignRight);
        for (const char* name :
             {ListingWindow::MINIMUM, ListingWindow::MAXIMUM, ListingWindow::MEAN})
            QVERIFY2(child<QLabel>(win, name)->alignment() & Qt::AlignLeft, name);

        QVERIFY(click(win, ListingWindow::OK));
        QVERIFY(!win.isVisible());
        QCOMPARE(listcount(*child<QAbstractItemView>(win, ListingWindow::LIST)), 0);
        QVERIFY(sh.main().isVisible());

        QVERIFY(sh.menu(MainWindow::LISTER));
        QCOMPARE(&opened<ListingWindow>(sh), &win);
        checklisting(win, *sh.state);
    }

    // The names line up only in a fixed-pitch font that shows every character;
    // the marks that isolate a name take no room.
    void listingfont() {
        Loaded sh(MIXED);
        QVERIFY(sh.menu(MainWindow::LISTER));
        auto* list = child<QAbstractItemView>(opened<ListingWindow>(sh), ListingWindow::LIST);
        const QFont font = list->font();
        QVERIFY(font.bold());
        QCOMPARE(font.pointSizeF(), 9.75);
        const QFontMetrics metrics(font);
        const QStringList lines = listitems(*list);
        const qsizetype namewidth = NAMELEN + 2;
        for (const QString& line : lines) {
            QCOMPARE(metrics.horizontalAdvance(line.left(namewidth)),
                     metrics.horizontalAdvance(lines.front().left(namewidth)));
            for (const QChar c : line)
                QVERIFY2(metrics.inFont(c) || c.category() == QChar::Other_Format,
                         qPrintable(line));
        }
    }

    // A name's own direction stays within its run: a name that turns the
    // text right to left cannot carry the rest of its row with it.
    void namesisolated_data() {
        QTest::addColumn<bool>("results");
        QTest::newRow("List Data") << false;
        QTest::newRow("results window") << true;
    }
    void namesisolated() {
        QFETCH(bool, results);
        const QString name = QStringLiteral(u"\u202EReversed");
        Loaded sh({{"Maine", 23}, {name.toStdString(), 1234}});
        QAbstractItemView& list = observationlist(sh, results);
        const AppState& s = *sh.state;
        const int n = qtext(readname(s, 1)).startsWith(name) ? 1 : 2;
        const QString tail = qtext(results ? strform(s.obsclass[n]) : strform(s.obsvalue[n]));

        const QString row = listitems(list).at(n - 1);
        QCOMPARE(row, QChar(0x2068) + name + QChar(0x2069) +
                          QString(NAMELEN - name.size(), QLatin1Char(' ')) + tail);
        // The name's first letter, then every character of the value.
        QList<qsizetype> positions{2};
        for (qsizetype at = row.size() - tail.size(); at < row.size(); ++at)
            positions.append(at);
        QVERIFY(inorder(row, list.font(), positions));
    }

    // The longest values show whole at the list's font, with no scroll bar
    // over their ends, and so do the statistics: at the size the window
    // opens at and at the smallest the user can make it.
    void numbersshownwhole_data() {
        QTest::addColumn<bool>("smallest");
        QTest::newRow("opened") << false;
        QTest::newRow("smallest size") << true;
    }
    void numbersshownwhole() {
        QFETCH(bool, smallest);
        Loaded sh(LONGEST);
        QVERIFY(sh.menu(MainWindow::LISTER));
        ListingWindow& win = opened<ListingWindow>(sh);
        if (smallest) win.resize(1, 1);
        QApplication::processEvents();
        auto& list = *child<QAbstractItemView>(win, ListingWindow::LIST);
        const QStringList lines = listitems(list);
        QCOMPARE(lines.front().size(), NAMELEN + 2 + 22); // the name between its two isolate marks
        for (int row = 0; row < lines.size(); ++row)
            QVERIFY2(shownwhole(list, row), qPrintable(lines[row]));
        for (const char* name : {ListingWindow::MINIMUM, ListingWindow::MAXIMUM,
                                 ListingWindow::MEAN, ListingWindow::STDEV}) {
            auto* label = child<QLabel>(win, name);
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <=
                         label->contentsRect().width(),
                     name);
        }
    }

    // What the listing shows is taken at each opening, also while it is open.
    void listingrefills_data() {
        QTest::addColumn<bool>("okfirst");
        QTest::newRow("List Data while open") << false;
        QTest::newRow("after OK") << true;
    }
    void listingrefills() {
        QFETCH(bool, okfirst);
        Loaded sh(numbered(50), "Fifty");
        QVERIFY(sh.menu(MainWindow::LISTER));
        ListingWindow& win = opened<ListingWindow>(sh);
        if (okfirst) QVERIFY(click(win, ListingWindow::OK));
        const QStringList before = expectedlisting(*sh.state);
        loadrecords(*sh.state, MIXED, "Mixed");
        // An open listing keeps what it showed until it is opened again.
        if (!okfirst)
            QCOMPARE(listitems(*child<QAbstractItemView>(win, ListingWindow::LIST)), before);
        QVERIFY(sh.menu(MainWindow::LISTER));
        checklisting(win, *sh.state);
    }

    void graphopened_data() {
        QTest::addColumn<bool>("fromresults");
        QTest::newRow("View, Graph Data") << false;
        QTest::newRow("results window's Graph") << true;
    }
    void graphopened() {
        QFETCH(bool, fromresults);
        Loaded sh(numbered(50), "Fifty Places");
        sh.state->fromresults = !fromresults;
        sh.nav.showgraph(fromresults);
        QVERIFY(shown<GraphWindow>(sh));
        GraphWindow& win = opened<GraphWindow>(sh);
        QCOMPARE(sh.state->fromresults, fromresults);
        QCOMPARE(win.windowTitle(), QStringLiteral("Graph Data"));
        QVERIFY(win.isMaximized());
        QVERIFY(!sh.main().isVisible());
        QCOMPARE(labeltext(win, GraphWindow::FIRST), QStringLiteral("1"));
        QCOMPARE(labeltext(win, GraphWindow::LAST), QStringLiteral(" 50"));
        QCOMPARE(labeltext(win, GraphWindow::TOP), qtext(strform(sh.state->maxval)));
        QCOMPARE(labeltext(win, GraphWindow::BOTTOM), qtext(strform(sh.state->minval)));
        QCOMPARE(labeltext(win, GraphWindow::TITLE), QStringLiteral("Fifty Places"));
        QCOMPARE(labeltext(win, GraphWindow::UP), QStringLiteral("Values"));
        QCOMPARE(labeltext(win, GraphWindow::ALONG), QStringLiteral("Ordered Observations"));
        const QFont title = child<QLabel>(win, GraphWindow::TITLE)->font();
        QCOMPARE(title.pointSizeF(), 13.5);
        QVERIFY(title.bold());
        QVERIFY(surfaceof(win).shapes().empty());
    }

    // Begin draws the core's plot for the line objects as they stand: dots
    // only from the main window, also after a classing; the breaks too from
    // the results window.
    void begindraws_data() {
        QTest::addColumn<bool>("fromresults");
        QTest::addColumn<int>("classes");
        QTest::addColumn<int>("breaks");
        QTest::newRow("main window, no classing") << false << 0 << 0;
        QTest::newRow("main window after a classing") << false << 2 << 0;
        QTest::newRow("results window, two classes") << true << 2 << 1;
        QTest::newRow("results window, one class") << true << 1 << 0;
    }
    void begindraws() {
        QFETCH(bool, fromresults);
        QFETCH(int, classes);
        QFETCH(int, breaks);
        Loaded sh({{"Wisconsin", 23}, {"Arkansas", 458}, {"Maine", 6732}});
        if (classes == 2) classintwo(*sh.state);
        if (classes == 1) newclasstable(*sh.state, 1);
        sh.nav.showgraph(fromresults);
        GraphWindow& win = opened<GraphWindow>(sh);
        pressbegin(win);
        const std::vector<Shape> expected = expectedshapes(*sh.state, VERTICAL, HORIZONTAL);
        QCOMPARE(surfaceof(win).shapes(), expected);
        QCOMPARE(expected.size(), std::size_t(3 + breaks));

        // Drawn over what is there, nothing erased.
        pressbegin(win);
        std::vector<Shape> twice = expected;
        twice.insert(twice.end(), expected.begin(), expected.end());
        QCOMPARE(surfaceof(win).shapes(), twice);
    }

    void beginreadsthelines() {
        Loaded sh(numbered(41));
        sh.nav.showgraph(false);
        GraphWindow& win = opened<GraphWindow>(sh);
        auto* line2 = child<SurfaceLine>(win, GraphWindow::HORIZONTAL);
        QCOMPARE(line2->from(), QPoint(1200, 5520));
        QCOMPARE(line2->to(), QPoint(7080, 5520));
        const QPoint end(4000, 5520);
        line2->setends(line2->from(), end);
        pressbegin(win);
        const Segment moved{1200, 5520, end.x(), end.y()};
        QCOMPARE(surfaceof(win).shapes(), expectedshapes(*sh.state, VERTICAL, moved));
        QVERIFY(expectedshapes(*sh.state, VERTICAL, moved) !=
                expectedshapes(*sh.state, VERTICAL, HORIZONTAL));
    }

    void returntomainwindow() {
        Loaded sh(numbered(5));
        QVERIFY(sh.menu(MainWindow::GRAPH));
        GraphWindow& win = opened<GraphWindow>(sh);
        pressbegin(win);
        QVERIFY(click(win, GraphWindow::OK));
        QVERIFY(!win.isVisible());
        QVERIFY(sh.main().isVisible());
        QVERIFY(sh.main().isMaximized());
        QVERIFY(enabled(sh.main(), MainWindow::VIEWMENU));

        // Hidden, not erased: the next opening finds the plot.
        QVERIFY(sh.menu(MainWindow::GRAPH));
        QCOMPARE(&opened<GraphWindow>(sh), &win);
        QCOMPARE(surfaceof(win).shapes(), expectedshapes(*sh.state, VERTICAL, HORIZONTAL));
    }

    // What Begin drew stays until a successful import brings new data.
    void graphafter_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("erased");
        QTest::newRow("a new classing") << "classing" << false;
        QTest::newRow("a refused import") << "refused.txt" << false;
        QTest::newRow("a new import") << "states3.txt" << true;
    }
    void graphafter() {
        QFETCH(QString, action);
        QFETCH(bool, erased);
        Loaded sh(numbered(12));
        QVERIFY(sh.menu(MainWindow::GRAPH));
        GraphWindow& win = opened<GraphWindow>(sh);
        DrawingSurface& surface = surfaceof(win);
        win.showNormal();
        win.resize(1200, 900);
        win.layout()->activate();
        pressbegin(win);
        const std::vector<Shape> drawn = surface.shapes();
        QVERIFY(!drawn.empty());
        const QPoint dot = surface.topixels(QPointF(drawn.back().a)).toPoint();
        const auto colourat = [&surface](QPoint at) {
            const QImage image = surface.grab().toImage();
            return image.pixelColor(at * image.devicePixelRatio());
        };
        QCOMPARE(colourat(dot), RED);
        QVERIFY(click(win, GraphWindow::OK));

        if (action == QLatin1String("classing")) {
            QVERIFY(trigger(sh.main(), MainWindow::CLASS));
            ClassingWindow& classing = opened<ClassingWindow>(sh);
            QVERIFY(clickitem(*child<QListWidget>(classing, ClassingWindow::NUMBERS),
                              QStringLiteral(" 3")));
            QVERIFY(clickitem(*child<QListWidget>(classing, ClassingWindow::METHODS),
                              QStringLiteral("Quantiles")));
            QVERIFY(click(classing, ClassingWindow::OK));
            QCOMPARE(sh.state->nclasses, 3);
        } else {
            importthrough(sh, QStringLiteral(MORVIK_UITESTDATA "/files"), action,
                          QStringLiteral("New data"));
            QCOMPARE(sh.state->title == "New data", erased);
        }
        QCOMPARE(existing<GraphWindow>(sh), &win);
        QCOMPARE(surface.shapes(), erased ? std::vector<Shape>() : drawn);
        // Nor does the surface paint what it painted before.
        QCOMPARE(colourat(dot), erased ? QColor(Qt::white) : RED);
    }

    // The plot is painted from what was drawn, at any size, and the captions
    // stay beside the ends of the axes.
    void survivesresizing() {
        Loaded sh(numbered(20));
        sh.nav.showgraph(false);
        GraphWindow& win = opened<GraphWindow>(sh);
        pressbegin(win);
        DrawingSurface& surface = surfaceof(win);
        const Point top = graphgeometry(*sh.state, VERTICAL, HORIZONTAL, false).dots.back();
        for (const QSize size : {QSize(1200, 900), QSize(700, 500)}) {
            win.showNormal();
            win.resize(size);
            surface.resize(size); // the offscreen platform may not lay out at once
            const QImage image = surface.grab().toImage();
            const QPoint at = surface.topixels(QPointF(top.x, top.y)).toPoint();
            QCOMPARE(image.pixelColor(at * image.devicePixelRatio()), RED);

            const QPointF axistop = surface.topixels(QPointF(1200, 720));
            const QRectF maxlabel = child<QLabel>(win, GraphWindow::TOP)->geometry();
            QVERIFY(maxlabel.right() < axistop.x());
            QVERIFY(qAbs(maxlabel.center().y() - axistop.y()) <= 1);
            const QPointF axisend = surface.topixels(QPointF(7080, 5520));
            const QRectF countlabel = child<QLabel>(win, GraphWindow::LAST)->geometry();
            QVERIFY(qAbs(countlabel.center().x() - axisend.x()) <= 1);
            QVERIFY(countlabel.top() > axisend.y());
        }
    }

    // A dense plot puts dozens of dots on one pixel; one of them is painted
    // for the run, in drawing order, and nothing else is left out.
    void dotsononepixel() {
        // A tenth of a pixel per unit: (4000, 3000) is pixel (400, 300).
        const auto painted = [](const std::vector<QPoint>& dots, bool linethrough,
                                const std::vector<QPoint>& after = {}) {
            DrawingSurface surface(QSize(8280, 6480), nullptr);
            surface.resize(828, 648);
            surface.setfillcolor(RED);
            surface.circles(dots, DOTRADIUS, DARKRED);
            if (linethrough) surface.line({3000, 3005}, {5000, 3005}, DARKRED);
            surface.circles(after, DOTRADIUS, DARKRED);
            return surface.grab().toImage();
        };
        const QPoint dot(4000, 3000);
        const QImage one = painted({dot}, false);
        QCOMPARE(painted({dot, {4003, 3002}, {3998, 2996}, dot}, false), one);
        // The next pixel is another dot.
        QVERIFY(painted({dot, {4010, 3000}}, false) != one);
        // A dot on the pixel again after a line is painted over the line.
        const QImage over = painted({dot}, true, {dot});
        QCOMPARE(over.pixelColor(QPoint(400, 300) * over.devicePixelRatio()), RED);
        QCOMPARE(painted({dot}, true).pixelColor(QPoint(400, 300)), DARKRED);
    }

    void closedthroughframe_data() {
        QTest::addColumn<bool>("graph");
        QTest::newRow("listing") << false;
        QTest::newRow("graph") << true;
    }
    void closedthroughframe() {
        QFETCH(bool, graph);
        Loaded sh(MIXED);
        QPointer<QWidget> first;
        if (graph) {
            QVERIFY(sh.menu(MainWindow::GRAPH));
            pressbegin(opened<GraphWindow>(sh));
            first = &opened<GraphWindow>(sh);
        } else {
            QVERIFY(sh.menu(MainWindow::LISTER));
            first = &opened<ListingWindow>(sh);
        }
        first->close();
        flushdeletes();
        QVERIFY(first.isNull());
        QVERIFY(sh.main().isVisible());

        if (graph) {
            QVERIFY(sh.menu(MainWindow::GRAPH));
            QVERIFY(surfaceof(opened<GraphWindow>(sh)).shapes().empty());
            QCOMPARE(labeltext(opened<GraphWindow>(sh), GraphWindow::LAST), QStringLiteral(" 4"));
        } else {
            QVERIFY(sh.menu(MainWindow::LISTER));
            checklisting(opened<ListingWindow>(sh), *sh.state);
        }
    }
};

MORVIK_UI_TEST_MAIN(listgraphtest)
#include "listgraph_test.moc"
