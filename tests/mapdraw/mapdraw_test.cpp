// The map's drawing without a window: a small layer of three squares and of
// points, laid out, painted and exported, checked by what lands where.

#include "mapdraw/mapexport.h"
#include "mapdraw/maplegend.h"
#include "mapdraw/maplook.h"
#include "mapdraw/mapscene.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <vector>

using namespace morvik;
using namespace morvik::mapdraw;

namespace {

// Class k is drawn with colours[k - 1] wherever {RED, BLUE} is passed, so class 1 is RED and class
// 2 BLUE. The PNG and SVG tests compare pixels and fills against these two.
constexpr Rgb RED{200, 30, 30};
constexpr Rgb BLUE{30, 30, 200};

// The ring is closed by repeating its first corner as a fifth point; square(10, 0, 10) gives
// (10,0), (20,0), (20,10), (10,10), (10,0).
Ring square(double x, double y, double side) {
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
}

// West (0..10), East (10..20) side by side, and North above West (y 10..20).
BoundaryLayer squares() {
    BoundaryLayer layer;
    layer.name = "squares";
    for (const MapPoint at : {MapPoint{0, 0}, MapPoint{10, 0}, MapPoint{0, 10}}) {
        BoundaryFeature f;
        f.rings.push_back(square(at.x, at.y, 10));
        f.box = {at.x, at.y, at.x + 10, at.y + 10, false};
        layer.features.push_back(f);
    }
    // The scene's bounds and the export size follow this box, not the rings:
    // exportsizefollowsthelayer changes only this box to make a tall layer.
    layer.box = {0, 0, 20, 20, false};
    return layer;
}

// One row per class, alternating RED and BLUE by c % 2, then one no-data row flagged true, so
// legendof(2) has three rows. The default title "Squares" is the text the SVG test looks for.
Legend legendof(int classes, const std::string& title = "Squares") {
    Legend l;
    l.title = title;
    l.method = "Quantiles";
    l.classes = std::to_string(classes) + " classes";
    const Rgb colours[] = {RED, BLUE};
    for (int c = 0; c < classes; ++c)
        l.rows.push_back({colours[c % 2], false, "", "1", "2", "1 – 2", "  1"});
    l.rows.push_back({NODATA_FILL, true, std::string(NODATA_LABEL), "", "", "", "  1"});
    return l;
}

// West red, East blue, North without an observation.
MapScene classedsquares() {
    MapScene scene(squares());
    // Keys go to the features in order; the third holds an ampersand and quotes so that the SVG
    // export's escaping can be checked.
    scene.setkeys(
        {QStringLiteral("West"), QStringLiteral("East"), QStringLiteral("North & \"Co\"")});
    // Class 1 takes RED, class 2 BLUE, and class 0 leaves North as no data.
    const std::vector<int> classes{1, 2, 0};
    const std::vector<Rgb> colours{RED, BLUE};
    scene.setclasses(classes, colours);
    scene.setlegend(legendof(2));
    return scene;
}

// svgbytes returns bytes; decoding them as UTF-8 lets the tests search and count with QString.
QString svgof(const MapScene& scene) {
    return QString::fromUtf8(svgbytes(scene));
}

} // namespace

class mapdrawtest : public QObject {
    Q_OBJECT
  private slots:
    // The layer's y grows upward, the drawing's downward: north is on top.
    void scenekeepsthelayernorthup() {
        const MapScene scene(squares());
        QCOMPARE(scene.size(), std::size_t{3});
        QVERIFY(!scene.pointlayer());
        // Flipping y maps layer y 0..20 to -20..0, so the bounds start at -20. North, at layer y
        // 10..20, lands at -20..-10, above West's -10..0.
        QCOMPARE(scene.bounds(), QRectF(0, -20, 20, 20));
        QCOMPARE(scene.path(2).boundingRect(), QRectF(0, -20, 10, 10));
        for (std::size_t i = 0; i < scene.size(); ++i) {
            // Before setclasses, every feature is class 0 and is filled with NODATA_FILL.
            QCOMPARE(scene.classof(i), 0);
            QCOMPARE(scene.fill(i), qcolour(NODATA_FILL));
        }
    }

    void classeswithoutacolourarenodata_data() {
        QTest::addColumn<std::vector<int>>("classes");
        QTest::addColumn<std::vector<int>>("shown");
        // Each row gives the classes passed in and the classes expected per feature. With two
        // colours, 3 exceeds them and becomes 0, a one-entry list leaves features 2 and 3 at 0,
        // and -1 becomes 0.
        QTest::addRow("every class coloured")
            << std::vector<int>{1, 2, 1} << std::vector<int>{1, 2, 1};
        QTest::addRow("a class beyond the colours")
            << std::vector<int>{3, 1, 2} << std::vector<int>{0, 1, 2};
        QTest::addRow("fewer classes than features")
            << std::vector<int>{2} << std::vector<int>{2, 0, 0};
        QTest::addRow("a negative class")
            << std::vector<int>{-1, 1, 1} << std::vector<int>{0, 1, 1};
    }

    void classeswithoutacolourarenodata() {
        QFETCH(std::vector<int>, classes);
        QFETCH(std::vector<int>, shown);
        MapScene scene(squares());
        const std::vector<Rgb> colours{RED, BLUE};
        scene.setclasses(classes, colours);
        for (std::size_t i = 0; i < scene.size(); ++i) {
            QCOMPARE(scene.classof(i), shown[i]);
            // Class 0 expects NODATA_FILL and class k expects colours[k - 1]; shown 2, for
            // example, expects BLUE.
            const Rgb fill = shown[i] == 0 ? NODATA_FILL : colours[std::size_t(shown[i] - 1)];
            QCOMPARE(scene.fill(i), qcolour(fill));
        }
    }

    // The map keeps its shape and stays inside the margins; the legend goes
    // where it leaves the map larger and never over it.
    void layoutkeepstheaspectandroomforthelegend_data() {
        QTest::addColumn<QRectF>("page");
        QTest::addColumn<bool>("stacked");
        // stacked tells whether the legend is expected under the map rather than beside it. The
        // 1000 by 400 page puts it beside and the 400 by 1000 page under; the offset page checks
        // that margins count from the page's own corner at (50, 70).
        QTest::addRow("wide page: beside") << QRectF(0, 0, 1000, 400) << false;
        QTest::addRow("tall page: under") << QRectF(0, 0, 400, 1000) << true;
        QTest::addRow("offset page") << QRectF(50, 70, 1000, 400) << false;
    }

    void layoutkeepstheaspectandroomforthelegend() {
        QFETCH(QRectF, page);
        QFETCH(bool, stacked);
        const MapScene scene = classedsquares();
        // The same call, with a page twice the export size and 2, locates the pixels in the PNG
        // test.
        const PageLayout layout = layoutpage(scene, page, 1);
        const QRectF inner =
            page.adjusted(look::MARGIN, look::MARGIN, -look::MARGIN, -look::MARGIN);
        // Equal x and y scales keep the square layer square; the y flip lies in the scene's
        // bounds, not in this transform.
        QCOMPARE(layout.todevice.m11(), layout.todevice.m22());
        QCOMPARE(layout.todevice.mapRect(scene.bounds()), layout.map);
        QVERIFY(inner.contains(layout.map));
        // The legend's rectangle is built from its placed corner and its planned size. It must
        // then stay inside the margins and off the map.
        const QRectF legend(layout.legend, legendsize(scene.legend()));
        QVERIFY(inner.contains(legend));
        QVERIFY(!legend.intersects(layout.map));
        // The legend counts as stacked exactly when it begins at or below the map's bottom edge.
        QCOMPARE(legend.top() >= layout.map.bottom(), stacked);
    }

    // Exported pages are 10 inches wide; a very tall layer no taller than
    // one and a half pages wide.
    void exportsizefollowsthelayer() {
        const MapScene scene = classedsquares();
        const QSizeF size = exportsize(scene);
        QCOMPARE(size.width(), look::EXPORTWIDTH);
        // For the 20 by 20 layer, the map takes the width left after two margins, the gap and the
        // legend, and its height equals that width. The page height is that width plus two
        // margins, rounded up.
        const double mapwidth =
            look::EXPORTWIDTH - 2 * look::MARGIN - look::GAP - legendsize(scene.legend()).width();
        QCOMPARE(size.height(), std::ceil(mapwidth + 2 * look::MARGIN)); // a square layer

        BoundaryLayer tall = squares();
        // Only the layer box changes, to 1 wide and 1000 tall. Unbounded, the map would be a
        // thousand times taller than wide, so the cap at 1.5 page widths plus margins decides the
        // height.
        tall.box = {0, 0, 1, 1000, false};
        MapScene needle(tall);
        needle.setlegend(legendof(2));
        QCOMPARE(exportsize(needle).height(), 1.5 * look::EXPORTWIDTH + 2 * look::MARGIN);
    }

    void legendplanssizeandrows() {
        // An empty legend plans to nothing: no size and no texts.
        QCOMPARE(legendsize(Legend{}), QSizeF());
        QVERIFY(planlegend(Legend{}).texts.empty());

        const LegendPlan plan = planlegend(legendof(2));
        // The plan holds two class swatches and the no-data one, in the legend's row order.
        QCOMPARE(plan.swatches.size(), std::size_t{3});
        QVERIFY(!plan.swatches[0].nodata);
        QCOMPARE(plan.swatches[1].fill, qcolour(BLUE));
        QVERIFY(plan.swatches[2].nodata);
        QVERIFY(plan.size.width() >= legendlook::MINWIDTH);
        QVERIFY(plan.size.width() <= legendlook::MAXWIDTH);
        // Every text box lies within the plan's own rectangle from the origin; a failure names the
        // text.
        for (const LegendText& t : plan.texts)
            QVERIFY2(QRectF(QPointF(), plan.size).contains(t.box), qPrintable(t.text));

        // A title wider than the legend wraps onto lines of its own.
        const std::string longtitle(40, 'x');
        // Forty x's in a row exceed the legend's width. The test expects the title split into
        // three Title texts and a taller plan.
        const LegendPlan wrapped = planlegend(legendof(2, "Population " + longtitle + " by state"));
        int titles = 0;
        for (const LegendText& t : wrapped.texts)
            titles += t.type == LegendType::Title ? 1 : 0;
        QCOMPARE(titles, 3);
        QVERIFY(wrapped.size.height() > plan.size.height());
    }

    // What the image shows at the middle of each square: its fill, or the
    // hatching's ground for "No data"; and the page's size at the resolution.
    void pngpaintseachfeatureinitsplace() {
        const MapScene scene = classedsquares();
        QImage image;
        // At 144 dots per inch each point of the export size becomes two pixels, and the stored
        // resolution is 144 / 0.0254, about 5669 dots per metre.
        QVERIFY(image.loadFromData(pngbytes(scene, 144), "PNG"));
        const QSizeF points = exportsize(scene);
        QCOMPARE(image.size(), QSize(qRound(points.width() * 2), qRound(points.height() * 2)));
        QCOMPARE(image.dotsPerMeterX(), qRound(144 / 0.0254));
        // Laying out a page twice the export size with 2 reproduces the PNG's placement, so each
        // square's centre can be found in pixels.
        const PageLayout layout = layoutpage(scene, QRectF(QPointF(), points * 2), 2);
        const auto at = [&](std::size_t i) {
            return layout.todevice.map(scene.path(i).boundingRect().center()).toPoint();
        };
        QCOMPARE(image.pixelColor(at(0)), qcolour(RED));
        QCOMPARE(image.pixelColor(at(1)), qcolour(BLUE));
        // The hatching may cross North's exact centre, so thirteen pixels across it are read: some
        // must show the hatching's ground and none may show a class colour.
        int ground = 0;
        for (int dx = -6; dx <= 6; ++dx) {
            const QRgb px = image.pixel(at(2) + QPoint(dx, 0));
            ground += px == qcolour(NODATA_FILL).rgb() ? 1 : 0;
            QVERIFY(px != qcolour(RED).rgb() && px != qcolour(BLUE).rgb());
        }
        QVERIFY(ground > 0);
        // Image y grows downward, so a smaller y is higher on the page.
        QVERIFY(at(2).y() < at(0).y()); // North above West
    }

    // One path per feature with its key, escaped, and class; "No data"
    // filled by the hatching pattern.
    void svgwritesapathperfeature() {
        const QString svg = svgof(classedsquares());
        QVERIFY(svg.startsWith(QStringLiteral("<?xml")));
        QCOMPARE(svg.count(QStringLiteral("<path ")), 3);
        // The expression fixes the attribute order as data-key, data-class, fill, then a path
        // starting with a moveto.
        static const QRegularExpression path(QStringLiteral(
            "<path data-key=\"([^\"]*)\" data-class=\"(\\d+)\" fill=\"([^\"]*)\" d=\"M"));
        QStringList seen;
        for (const QRegularExpressionMatch& m : path.globalMatch(svg))
            seen << m.captured(1) + QLatin1Char('|') + m.captured(2) + QLatin1Char('|') +
                        m.captured(3);
        // Keys come escaped, & as &amp; and " as &quot;, and the no-data fill refers to the
        // pattern by its id.
        QCOMPARE(seen, (QStringList{QStringLiteral("West|1|") + qcolour(RED).name(),
                                    QStringLiteral("East|2|") + qcolour(BLUE).name(),
                                    QStringLiteral("North &amp; &quot;Co&quot;|0|url(#nodata)")}));
        QVERIFY(svg.contains(QStringLiteral("<pattern id=\"nodata\"")));
        QVERIFY(svg.contains(QStringLiteral(">Squares</text>")));
        const QSizeF size = exportsize(classedsquares());
        // The view box is the export size in the same units, formatted by QString::arg.
        QVERIFY(svg.contains(
            QStringLiteral("viewBox=\"0 0 %1 %2\"").arg(size.width()).arg(size.height())));
    }

    // Keys and titles may hold what XML cannot: the file still parses, with
    // such characters replaced, and every other character read back as it was.
    void svgparseswhateverthetextshold_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parsed");
        // U+FFFD is the replacement character that each character XML forbids is expected to
        // become.
        const QString replaced(QChar(0xFFFD));
        // The control characters U+0001 and ESC are replaced, while the text after ESC stays.
        QTest::newRow("control characters")
            << QStringLiteral("A\x01"
                              "B\x1b[31m")
            << QStringLiteral("A") + replaced + QStringLiteral("B") + replaced +
                   QStringLiteral("[31m");
        QTest::newRow("U+FFFE and U+FFFF")
            << QString(QChar(0xFFFE)) + QStringLiteral("x") + QChar(0xFFFF)
            << replaced + QStringLiteral("x") + replaced;
        QTest::newRow("lone surrogate")
            << QString(QChar(0xD800)) + QStringLiteral("x") << replaced + QStringLiteral("x");
        // Tab, line feed and carriage return are allowed in XML and must be kept as they are.
        QTest::newRow("tab and line ends kept")
            << QStringLiteral("a\tb\nc\rd") << QStringLiteral("a\tb\nc\rd");
        // Markup characters must be escaped and read back unchanged. The last character is a
        // surrogate pair in QString and must pass through whole.
        QTest::newRow("markup and a letter beyond 16 bits")
            << QStringLiteral("<&'\">") + QString::fromUtf8("\xF0\x9F\x98\x80")
            << QStringLiteral("<&'\">") + QString::fromUtf8("\xF0\x9F\x98\x80");
    }
    void svgparseswhateverthetextshold() {
        QFETCH(QString, text);
        QFETCH(QString, parsed);
        MapScene scene = classedsquares();
        // The case's text becomes East's key and the legend's title.
        scene.setkeys({QStringLiteral("West"), text, QStringLiteral("North")});
        scene.setlegend(legendof(2, text.toStdString()));
        QXmlStreamReader xml(svgbytes(scene));
        QStringList keys;
        QString title;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            // This collects each path's key in document order and the text of the title element.
            if (xml.name() == QStringLiteral("path"))
                keys << xml.attributes().value(QStringLiteral("data-key")).toString();
            if (xml.name() == QStringLiteral("title")) title = xml.readElementText();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(keys, (QStringList{QStringLiteral("West"), parsed, QStringLiteral("North")}));
        // The legend's title is UTF-8, which holds no lone surrogate.
        if (QString::fromStdString(text.toStdString()) == text) QCOMPARE(title, parsed);
    }

    void pointsaredrawnascircles() {
        BoundaryLayer layer;
        layer.kind = LayerKind::Points;
        BoundaryFeature f;
        // One feature holds two points; a point layer keeps spots rather than rings.
        f.points = {{0, 0}, {100, 50}};
        layer.features.push_back(f);
        layer.box = {0, 0, 100, 50, false};
        MapScene scene(layer);
        QVERIFY(scene.pointlayer());
        // Spots take the same y flip as rings, so (100, 50) becomes (100, -50).
        QCOMPARE(scene.spots(0), (std::vector<QPointF>{{0, 0}, {100, -50}}));
        scene.setclasses(std::vector<int>{1}, std::vector<Rgb>{RED});
        scene.setlegend(legendof(1));
        const QString svg = svgof(scene);
        // Two spots, each drawn as two arcs of radius look::SPOT, give four matches of this exact
        // arc text.
        QCOMPARE(svg.count(QStringLiteral("A%1 %1 0 1 0").arg(look::SPOT)), 4); // two halves each
        // The PDF export is only checked to start with the PDF header.
        QVERIFY(pdfbytes(scene).startsWith("%PDF-"));
    }

    // A file is written whole or not at all.
    void writeexportreplacesorleavesalone() {
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("map.svg"));
        // Empty data is refused and leaves no file behind.
        QVERIFY(!writeexport(path, {}));
        QVERIFY(!QFile::exists(path));
        // A path in a directory that does not exist is refused.
        QVERIFY(!writeexport(dir.filePath(QStringLiteral("gone/map.svg")), "x"));
        QVERIFY(writeexport(path, "first"));
        // A second write replaces the first, so the file reads back as "second".
        QVERIFY(writeexport(path, "second"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("second"));
        // Only map.svg remains, so no temporary file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("map.svg")});
    }
};

int main(int argc, char** argv) {
    // Fonts need a QGuiApplication; the offscreen platform needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // qExec runs each private slot and feeds the slots that have a _data slot one row at a time.
    mapdrawtest test;
    return QTest::qExec(&test, argc, argv);
}

#include "mapdraw_test.moc"
