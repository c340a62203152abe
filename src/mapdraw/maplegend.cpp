/*
 * Lays out and paints a map legend. planlegend measures every text in points on a 72 dpi image,
 * clamps the legend width between MINWIDTH and MAXWIDTH, and records each swatch and text box in a
 * LegendPlan from the top down. paintlegend scales that plan by pixels per point onto any painter.
 * Planner carries the running y and the widest row while rows are added, and the SVG export reads
 * the same plan.
 */
#include "mapdraw/maplegend.h"

#include "mapdraw/maplook.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace morvik::mapdraw {

namespace {

QString qstr(const std::string& s) {
    return QString::fromStdString(s);
}

// A row's two texts, as both measured and placed.
QString rowlabel(const LegendRow& row) {
    // A No data row shows its label and a class row its range. Measuring and placing both call
    // this, so the widths agree.
    return qstr(row.nodata ? row.label : row.range);
}

QString rowcount(const LegendRow& row) {
    // Trimming removes the blanks around the number, so right alignment lines up on the digits.
    return qstr(row.count).trimmed();
}

// Text measured on a device of 72 pixels per inch reads in points.
QFontMetricsF metricsof(LegendType type) {
    // Built once and kept for the rest of the run; 72 dpi becomes 2835 dots per metre.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dpm = static_cast<int>(std::lround(72 / 0.0254));
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        return image;
    }();
    return QFontMetricsF(legendfont(type), &device);
}

double widthof(const QString& text, LegendType type) {
    return metricsof(type).horizontalAdvance(text);
}

// The words of text in lines no wider than width; a longer word stands alone.
QStringList wrapped(const QString& text, LegendType type, double width) {
    QStringList lines;
    QString line;
    // Runs of blanks collapse into one, and empty text gives no lines.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // The first word of a line is always taken, so a word wider than width stands alone on its
        // line.
        if (!line.isEmpty() && widthof(longer, type) > width) {
            lines.append(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty()) lines.append(line);
    return lines;
}

class Planner {
  public:
    explicit Planner(double width) : width_(width) {}

    // Places a box at the current y without moving y; the callers advance it.
    void text(const QString& t, LegendType type, double x, double w, bool right) {
        const QFontMetricsF m = metricsof(type);
        plan_.texts.push_back({QRectF(x, y_, w, m.height()), t, type, right, m.ascent()});
    }
    void lines(const QString& t, LegendType type) {
        for (const QString& line : wrapped(t, type, width_)) {
            text(line, type, 0, width_, false);
            y_ += metricsof(type).lineSpacing();
        }
    }
    void skip(double dy) { y_ += dy; }
    double y() const { return y_; }
    // Rows wider than the wrapping width widen the legend.
    void widen(double width) { extent_ = std::max(extent_, width); }
    LegendPlan done() {
        // The height is the final y, and the width is the wrapping width or any wider row.
        plan_.size = QSizeF(std::max(width_, extent_), y_);
        return std::move(plan_);
    }
    LegendPlan& plan() { return plan_; }

  private:
    double width_;
    double extent_ = 0;
    double y_ = 0;
    LegendPlan plan_;
};

struct Columns {
    double range = 0; // left edge of the limits
    double count = 0; // right edge of the counts
};

// Centres the swatch and the texts vertically within ROWH. The two skips add up to exactly ROWH,
// so the next row starts directly below.
void addrow(Planner& pl, const LegendRow& row, const Columns& cols) {
    using namespace legendlook;
    const double top = pl.y();
    const QColor fill = qcolour(row.colour);
    pl.plan().swatches.push_back(
        {QRectF(0, top + (ROWH - SWATCHH) / 2, SWATCHW, SWATCHH), fill, row.nodata});
    const double texttop = top + (ROWH - metricsof(LegendType::Body).height()) / 2;
    pl.skip(texttop - top);
    // The label and the count share one box spanning both columns: the label aligns left at
    // cols.range and the count aligns right at cols.count.
    pl.text(rowlabel(row), LegendType::Body, cols.range, cols.count - cols.range, false);
    pl.text(rowcount(row), LegendType::Body, cols.range, cols.count - cols.range, true);
    pl.skip(top + ROWH - texttop);
}

} // namespace

QFont legendfont(LegendType type) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    switch (type) {
    case LegendType::Title:
        f.setPointSizeF(10.5);
        f.setBold(true);
        break;
    case LegendType::Heading:
        f.setPointSizeF(7.5);
        f.setItalic(true);
        break;
    case LegendType::Note:
        f.setPointSizeF(7);
        break;
    case LegendType::Body:
        f.setPointSizeF(8.5);
        break;
    }
    return f;
}

LegendPlan planlegend(const Legend& legend) {
    using namespace legendlook;
    if (legend.rows.empty()) return {};
    // Each column starts at its heading's width and grows to its widest row text.
    double ranges = widthof(QStringLiteral("Limits"), LegendType::Heading);
    double counts = widthof(QStringLiteral("Count"), LegendType::Heading);
    for (const LegendRow& row : legend.rows) {
        ranges = std::max(ranges, widthof(rowlabel(row), LegendType::Body));
        counts = std::max(counts, widthof(rowcount(row), LegendType::Body));
    }
    // The full row width is the swatch, a gap, the limits column, a double gap and the count
    // column.
    const double rows = SWATCHW + COLGAP + ranges + 2 * COLGAP + counts;
    const double title = widthof(qstr(legend.title), LegendType::Title);
    // For example, a row width of 150 and a title width of 90 give 150 if it lies within the clamp
    // range. A row wider than MAXWIDTH still keeps the count's right edge at rows, and widen lets
    // the legend's size follow it.
    const double width = std::clamp(std::max(rows, title), MINWIDTH, MAXWIDTH);
    const Columns cols{SWATCHW + COLGAP, std::max(rows, width)};
    Planner pl(width);
    pl.widen(cols.count);
    pl.lines(qstr(legend.title), LegendType::Title);
    pl.lines(qstr(legend.method), LegendType::Body);
    pl.lines(qstr(legend.classes), LegendType::Body);
    // A fixed 6-point gap separates the heading lines from the column headings.
    pl.skip(6);
    pl.text(QStringLiteral("Limits"), LegendType::Heading, cols.range, cols.count - cols.range,
            false);
    pl.text(QStringLiteral("Count"), LegendType::Heading, cols.range, cols.count - cols.range,
            true);
    pl.skip(metricsof(LegendType::Heading).lineSpacing());
    for (const LegendRow& row : legend.rows)
        addrow(pl, row, cols);
    // The note appears only when it is set, after a 4-point gap.
    if (!legend.note.empty()) {
        pl.skip(4);
        pl.lines(qstr(legend.note), LegendType::Note);
    }
    return pl.done();
}

QSizeF legendsize(const Legend& legend) {
    // Plans the whole legend again only to read its size.
    return planlegend(legend).size;
}

void paintlegend(QPainter& p, const Legend& legend, QPointF at, double pxperpt) {
    const LegendPlan plan = planlegend(legend);
    // Plan boxes are in points; each is scaled by pxperpt and offset by at, which is already in
    // device units.
    const auto place = [&](const QRectF& r) {
        return QRectF(at + r.topLeft() * pxperpt, r.size() * pxperpt);
    };
    // The outline is never thinner than 0.5 device units.
    const QPen outline(look::OUTLINECOLOUR, std::max(0.5, look::OUTLINE * pxperpt));
    p.save();
    // Resetting the transform makes the scaled boxes land in device units whatever transform the
    // caller set; restore brings that transform back.
    p.resetTransform();
    for (const LegendSwatch& s : plan.swatches) {
        const QRectF box = place(s.box);
        if (s.nodata) {
            QPainterPath path;
            path.addRect(box);
            // The No data swatch is hatched through the same path-based painter used for the
            // features.
            paintnodata(p, path, pxperpt);
        } else {
            p.fillRect(box, s.fill);
        }
        p.setPen(outline);
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
    }
    p.setPen(Qt::black);
    for (const LegendText& t : plan.texts) {
        const QFont font = legendfont(t.type);
        p.setFont(font);
        const QRectF box = place(t.box);
        const double baseline = box.top() + t.ascent * pxperpt;
        // Right-aligned text is measured again on the painter's own device, whose widths can
        // differ from the 72 dpi plan.
        const double x =
            t.right ? box.right() - QFontMetricsF(font, p.device()).horizontalAdvance(t.text)
                    : box.left();
        p.drawText(QPointF(x, baseline), t.text);
    }
    p.restore();
}

} // namespace morvik::mapdraw
