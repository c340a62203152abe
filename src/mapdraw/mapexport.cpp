/*
 * Turns a MapScene into export bytes or a printed page. PNG and PDF both go through paintpage on a
 * QPainter, with the page sized from exportsize in points times pixels per point. SVG is instead
 * written as text, using layoutpage's transform and planlegend's boxes, so that each feature
 * becomes one path element carrying its key and class. exportbytes chooses among the three by
 * format. writeexport stores the result through writefileatomic and refuses empty bytes, which the
 * PNG and PDF makers return when they fail.
 */
#include "mapdraw/mapexport.h"

#include "mapdraw/maplegend.h"
#include "mapdraw/maplook.h"
#include "mapdraw/mapscene.h"
#include "state/textfile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <string_view>

namespace morvik::mapdraw {

namespace {

// Returns the page rectangle at the origin in device units. exportsize is in points, so 72 points
// at 300/72 pixels per point give 300 pixels.
QRectF pageofsize(QSizeF points, double pxperpt) {
    return {QPointF(0, 0), points * pxperpt};
}

} // namespace

QByteArray pngbytes(const MapScene& scene, int dpi) {
    // A point is 1/72 inch, so 300 dpi gives about 4.167 pixels per point.
    const double pxperpt = dpi / 72.0;
    const QRectF page = pageofsize(exportsize(scene), pxperpt);
    QImage image(static_cast<int>(std::lround(page.width())),
                 static_cast<int>(std::lround(page.height())), QImage::Format_RGB32);
    // A null image means the pixel buffer could not be allocated, and empty bytes report that
    // failure.
    if (image.isNull()) return {};
    // 300 dpi divided by 0.0254 metres per inch gives 11811 dots per metre, which the PNG records
    // so that its print size is known.
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    {
        QPainter p(&image);
        paintpage(p, scene, page, pxperpt);
    }
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    // Failure to encode the PNG also yields empty bytes.
    if (!image.save(&out, "PNG")) return {};
    return bytes;
}

QByteArray pdfbytes(const MapScene& scene) {
    const QSizeF size = exportsize(scene);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&out);
        pdf.setCreator(QStringLiteral("MORVIK"));
        pdf.setTitle(QString::fromStdString(scene.legend().title));
        // ExactMatch keeps the custom point size rather than snapping it to a standard paper size.
        pdf.setPageSize(QPageSize(size, QPageSize::Point, {}, QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p;
        if (!p.begin(&pdf)) return {};
        // The writer's resolution is in dots per inch; divided by 72, it maps the point layout to
        // device units.
        paintpage(p, scene, pageofsize(size, pdf.resolution() / 72.0), pdf.resolution() / 72.0);
        if (!p.end()) return {};
    }
    return bytes;
}

bool printmap(const MapScene& scene, QPagedPaintDevice& device) {
    // Landscape is set before the paint rectangle is read, so the rectangle reflects the turned
    // page.
    device.setPageOrientation(QPageLayout::Landscape);
    const double dpi = device.logicalDpiX();
    const QRectF area = device.pageLayout().paintRectPixels(static_cast<int>(dpi));
    QPainter p;
    if (!p.begin(&device)) return false;
    // Only the size of the paintable area is used, and painting starts at the device origin.
    paintpage(p, scene, QRectF(QPointF(0, 0), area.size()), dpi / 72.0);
    return p.end();
}

// The SVG drawing, written by hand so that every feature is exactly one
// path with its own attributes.
namespace {

// Formats with two decimals, then drops trailing zeros, a bare point and the sign of zero. For
// example, 3.10 becomes 3.1, 2.00 becomes 2, and -0.004 becomes "-0.00", which ends as 0.
QString num(double x) {
    QString s = QString::number(x, 'f', 2);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// Text as XML holds it, in an attribute or an element alike: markup
// escaped, the tab and line ends as references so that a parser keeps them,
// and what XML 1.0 cannot hold at all (the other control characters,
// U+FFFE, U+FFFF, a lone surrogate) replaced by U+FFFD, so that the file
// always parses.
QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid surrogate pair is copied whole, so only unpaired halves reach the replacement
        // below.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
            continue;
        }
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'\'':
            out += QStringLiteral("&#39;");
            break;
        case u'\t':
        case u'\n':
        case u'\r':
            // Writes the tab, line feed and carriage return as &#9;, &#10; and &#13;, since XML
            // attribute normalisation would turn a raw one into a space.
            out += QStringLiteral("&#%1;").arg(c.unicode());
            break;
        default: {
            // Below 0x20, this branch only sees the control characters other than tab, line feed
            // and carriage return, because those three are handled above.
            const bool unfit = c.unicode() < 0x20 || c.unicode() == 0xFFFE ||
                               c.unicode() == 0xFFFF || c.isSurrogate();
            out += unfit ? QChar(QChar::ReplacementCharacter) : c;
        }
        }
    }
    return out;
}

QString hex(const QColor& c) {
    return c.name(QColor::HexRgb);
}

QString pathdata(const QPainterPath& path, const QTransform& t) {
    QString d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // Each move after the first closes the previous subpath, so every ring of a polygon ends
        // in Z.
        if (e.isMoveTo() && i > 0) d += QLatin1Char('Z');
        d += QLatin1Char(e.isMoveTo() ? 'M' : 'L');
        const QPointF at = t.map(QPointF(e.x, e.y));
        d += num(at.x()) + QLatin1Char(' ') + num(at.y());
    }
    // Closes the last subpath as well; an empty path gives empty data.
    if (!d.isEmpty()) d += QLatin1Char('Z');
    return d;
}

// Draws each spot as a circle of radius look::SPOT, made of two half-circle arcs from its left
// point to its right and back, because a single SVG arc that starts and ends at the same point
// draws nothing.
QString circlesdata(const std::vector<QPointF>& spots, const QTransform& t) {
    const QString r = num(look::SPOT);
    QString d;
    for (const QPointF& spot : spots) {
        const QPointF c = t.map(spot);
        const QString y = num(c.y());
        d += QStringLiteral("M%1 %2A%3 %3 0 1 0 %4 %2A%3 %3 0 1 0 %1 %2Z")
                 .arg(num(c.x() - look::SPOT), y, r, num(c.x() + look::SPOT));
    }
    return d;
}

QString paintof(const QColor& fill, bool nodata) {
    // Class fills are hex colours; a No data feature refers to the pattern that nodatapattern
    // defines.
    return nodata ? QStringLiteral("url(#nodata)") : hex(fill);
}

// The "No data" hatching: lines on which x + y is a multiple of the step, as
// on the screen, drawn as lines so that the features are the only paths.
QString nodatapattern() {
    const double s = look::HATCHSTEP;
    QString lines;
    // Through the tile's corners at (0, 0), across it, and at (s, s).
    for (const double k : {0.0, s, 2 * s})
        lines += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\"/>")
                     .arg(num(k - s - 1), num(s + 1), num(k + 1), num(-1));
    // userSpaceOnUse measures the tile in page units, so the hatch spacing is the same in every
    // feature. Each line satisfies x + y = k and overshoots the tile by one unit at both ends, so
    // no gap shows at the edges.
    return QStringLiteral("<defs><pattern id=\"nodata\" patternUnits=\"userSpaceOnUse\" "
                          "width=\"%1\" height=\"%1\"><rect width=\"%1\" height=\"%1\" "
                          "fill=\"%2\"/><g stroke=\"%3\" stroke-width=\"%4\">%5</g></pattern>"
                          "</defs>\n")
        .arg(num(s), hex(qcolour(NODATA_FILL)), hex(look::HATCHCOLOUR), num(look::HATCHLINE),
             lines);
}

QString featureelements(const MapScene& scene, const QTransform& t) {
    QString out;
    // Paths follow the scene's feature order, and class 0 takes the hatching in place of its fill.
    for (std::size_t i = 0; i < scene.size(); ++i) {
        const QString d =
            scene.pointlayer() ? circlesdata(scene.spots(i), t) : pathdata(scene.path(i), t);
        out += QStringLiteral("<path data-key=\"%1\" data-class=\"%2\" fill=\"%3\" d=\"%4\"/>\n")
                   .arg(escaped(scene.key(i)), QString::number(scene.classof(i)),
                        paintof(scene.fill(i), scene.classof(i) == 0), d);
    }
    return out;
}

QString textstyle(LegendType type) {
    const QFont f = legendfont(type);
    // Builds the text attributes from the same font the painted legend uses, writing bold and
    // italic only when they are set.
    return QStringLiteral("font-family=\"%1\" font-size=\"%2\"%3%4")
        .arg(escaped(f.family()), num(f.pointSizeF()),
             f.bold() ? QStringLiteral(" font-weight=\"bold\"") : QString(),
             f.italic() ? QStringLiteral(" font-style=\"italic\"") : QString());
}

QString legendelements(const Legend& legend, QPointF at) {
    // Uses the same plan as paintlegend, in points and offset by at, so the SVG legend matches a
    // painted legend at 1 pixel per point.
    const LegendPlan plan = planlegend(legend);
    QString out;
    for (const LegendSwatch& s : plan.swatches) {
        const QRectF b = s.box.translated(at);
        out += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\" "
                              "stroke=\"%6\" stroke-width=\"%7\"/>\n")
                   .arg(num(b.x()), num(b.y()), num(b.width()), num(b.height()),
                        paintof(s.fill, s.nodata), hex(look::OUTLINECOLOUR), num(look::OUTLINE));
    }
    for (const LegendText& t : plan.texts) {
        const QRectF b = t.box.translated(at);
        out +=
            QStringLiteral("<text x=\"%1\" y=\"%2\" %3%4>%5</text>\n")
                .arg(num(t.right ? b.right() : b.left()), num(b.top() + t.ascent),
                     textstyle(t.type),
                     t.right ? QStringLiteral(" text-anchor=\"end\"") : QString(), escaped(t.text));
    }
    return out;
}

} // namespace

QByteArray svgbytes(const MapScene& scene) {
    const QSizeF size = exportsize(scene);
    // A scale of 1 pixel per point makes the layout work in points, matching both the viewBox and
    // the width and height given in pt.
    const PageLayout layout = layoutpage(scene, pageofsize(size, 1), 1);
    QString svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1pt\" "
                                 "height=\"%2pt\" viewBox=\"0 0 %1 %2\">\n")
                      .arg(num(size.width()), num(size.height()));
    svg += QStringLiteral("<title>%1</title>\n")
               .arg(escaped(QString::fromStdString(scene.legend().title)));
    svg += nodatapattern();
    // Paints a white background before the features, so the page is not transparent.
    svg += QStringLiteral("<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n");
    // Every feature path inherits the outline stroke and the evenodd rule, so the inner rings of a
    // polygon stay open as holes.
    svg += QStringLiteral("<g stroke=\"%1\" stroke-width=\"%2\" stroke-linejoin=\"round\" "
                          "fill-rule=\"evenodd\">\n")
               .arg(hex(look::OUTLINECOLOUR), num(look::OUTLINE));
    svg += featureelements(scene, layout.todevice);
    svg += QStringLiteral("</g>\n<g>\n");
    svg += legendelements(scene.legend(), layout.legend);
    svg += QStringLiteral("</g>\n</svg>\n");
    return svg.toUtf8();
}

// Svg, and any value outside the enumeration, falls through to the SVG output.
QByteArray exportbytes(const MapScene& scene, ExportFormat format, int dpi) {
    switch (format) {
    case ExportFormat::Png:
        return pngbytes(scene, dpi);
    case ExportFormat::Pdf:
        return pdfbytes(scene);
    case ExportFormat::Svg:
        break;
    }
    return svgbytes(scene);
}

QString exportsuffix(ExportFormat format) {
    switch (format) {
    case ExportFormat::Png:
        return QStringLiteral("png");
    case ExportFormat::Pdf:
        return QStringLiteral("pdf");
    case ExportFormat::Svg:
        break;
    }
    return QStringLiteral("svg");
}

bool writeexport(const QString& path, const QByteArray& bytes) {
    // Empty bytes mean the export failed earlier, so no file is touched.
    if (bytes.isEmpty()) return false;
    // encodeName converts the path into the local file-system encoding.
    return writefileatomic(
        QFile::encodeName(path).toStdString(),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace morvik::mapdraw
