/*
 * Each drawing call appends a Shape and asks for a repaint; paintEvent paints only the shapes
 * added since the last paint into a pixmap cache of the widget's size, copies it, then draws the
 * SurfaceLine children on top every time. Resizing or erasing drops the cache, so the next paint
 * starts from white and renders all shapes again. Page units map to pixels through one uniform
 * scale with the page centred, and arrange moves pinned widgets whenever the size changes.
 */
#include "ui/drawingsurface.h"

#include <QPainter>

#include <algorithm>
#include <optional>

namespace morvik::ui {

SurfaceLine::SurfaceLine(QPoint from, QPoint to, QWidget* surface)
    : QObject(surface), from_(from), to_(to) {}

void SurfaceLine::setends(QPoint from, QPoint to) {
    from_ = from;
    to_ = to;
    // Lines are not in the cache, so a repaint is enough to move one.
    if (auto* surface = qobject_cast<QWidget*>(parent())) surface->update();
}

DrawingSurface::DrawingSurface(QSize page, QWidget* parent) : QWidget(parent), page_(page) {
    setAutoFillBackground(false);
    // Each paint covers the whole widget with the white-filled cache, so no background needs
    // erasing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // For a page of 14400 by 10800 units the minimum is 480 by 360 pixels.
    setMinimumSize(page_ / 30);
}

void DrawingSurface::circles(const std::vector<QPoint>& centres, int radius,
                             const QColor& outline) {
    shapes_.reserve(shapes_.size() + centres.size());
    for (const QPoint centre : centres)
        shapes_.push_back({Shape::Kind::Circle, centre, centre, radius, outline, fill_});
    update();
}

void DrawingSurface::line(QPoint from, QPoint to, const QColor& colour) {
    shapes_.push_back({Shape::Kind::Line, from, to, 0, colour, {}});
    update();
}

void DrawingSurface::erase() {
    shapes_.clear();
    // A null cache makes paintEvent build a fresh one and reset cached_ to 0.
    cache_ = QPixmap();
    update();
}

double DrawingSurface::pixelspertwip() const {
    // The smaller ratio keeps the aspect: a 600 by 400 widget and a 12000 by 6000 page give
    // min(0.05, 0.0667) = 0.05.
    return std::min(static_cast<double>(width()) / page_.width(),
                    static_cast<double>(height()) / page_.height());
}

QPointF DrawingSurface::topixels(QPointF twips) const {
    // The page sits in the middle of the widget.
    const double k = pixelspertwip();
    // Continuing that example, the page spans 600 by 300 pixels and the origin is (0, 50).
    const QPointF origin((width() - page_.width() * k) / 2, (height() - page_.height() * k) / 2);
    return origin + twips * k;
}

void DrawingSurface::pin(QWidget* w, QPoint at, Qt::Alignment side) {
    pins_.push_back({w, at, side});
    arrange();
}

void DrawingSurface::arrange() {
    for (const pinned& p : pins_) {
        const QSize size = p.w->sizeHint();
        const QPointF at = topixels(p.at);
        double x = at.x();
        double y = at.y();
        // Left and top alignment need no shift; right wins over centre when both are given.
        if (p.side & Qt::AlignRight)
            x -= size.width();
        else if (p.side & Qt::AlignHCenter)
            x -= size.width() / 2.0;
        if (p.side & Qt::AlignBottom)
            y -= size.height();
        else if (p.side & Qt::AlignVCenter)
            y -= size.height() / 2.0;
        p.w->setGeometry(QRect(QPoint(qRound(x), qRound(y)), size));
    }
}

void DrawingSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The cache was sized for the old widget, so all shapes are painted again at the new scale.
    cache_ = QPixmap();
    arrange();
}

namespace {
// Whether two circles look the same wherever they stand.
bool samelook(const Shape& a, const Shape& b) {
    return a.radius == b.radius && a.outline == b.outline && a.fill == b.fill;
}

// Sets the painter's pen and brush only when they change: a full table's
// dots share one of each.
class Inks {
  public:
    explicit Inks(QPainter& p) : p_(p) {}
    void use(const QColor& outline, const QBrush& fill) {
        if (!pen_ || outline != *pen_) {
            QPen pen(outline);
            // Cosmetic, so outlines stay one device pixel wide whatever the scale.
            pen.setCosmetic(true);
            p_.setPen(pen);
            pen_ = outline;
        }
        if (fill != p_.brush()) p_.setBrush(fill);
    }

  private:
    QPainter& p_;
    std::optional<QColor> pen_;
};
} // namespace

void DrawingSurface::render(std::size_t from) {
    QPainter p(&cache_);
    p.setRenderHint(QPainter::Antialiasing);
    const double k = pixelspertwip();
    const QPointF origin = topixels(QPointF(0, 0));
    // Translating then scaling makes shape coordinates land where topixels puts them.
    p.translate(origin);
    p.scale(k, k);
    Inks inks(p);
    // The device pixel of the last circle painted, while nothing else has
    // been painted since: a dense plot puts dozens of dots on one pixel.
    const Shape* last = nullptr;
    QPoint lastpixel;
    for (std::size_t i = from; i < shapes_.size(); ++i) {
        const Shape& s = shapes_[i];
        if (s.what == Shape::Kind::Line) {
            inks.use(s.outline, Qt::NoBrush);
            p.drawLine(s.a, s.b);
            // A line may have covered the pixel, so the next circle is painted even on the same
            // pixel.
            last = nullptr;
            continue;
        }
        // The centre in device pixels, the same calculation as topixels scaled by the pixmap's
        // ratio.
        const QPoint pixel = ((origin + QPointF(s.a) * k) * cache_.devicePixelRatio()).toPoint();
        // Only a circle directly after a like one on the same pixel is skipped.
        if (last != nullptr && pixel == lastpixel && samelook(*last, s)) continue;
        inks.use(s.outline, s.fill);
        p.drawEllipse(QPointF(s.a), s.radius, s.radius);
        last = &s;
        lastpixel = pixel;
    }
}

void DrawingSurface::paintEvent(QPaintEvent* /*event*/) {
    if (cache_.isNull()) {
        const qreal ratio = devicePixelRatioF();
        // The cache is sized in device pixels and marked with the ratio, so it copies one to one.
        cache_ = QPixmap(size() * ratio);
        cache_.setDevicePixelRatio(ratio);
        cache_.fill(Qt::white);
        cached_ = 0;
    }
    if (cached_ < shapes_.size()) {
        render(cached_);
        cached_ = shapes_.size();
    }
    QPainter p(this);
    p.drawPixmap(QPoint(0, 0), cache_);

    // The line objects lie over what is drawn.
    p.setRenderHint(QPainter::Antialiasing);
    const double k = pixelspertwip();
    p.translate(topixels(QPointF(0, 0)));
    p.scale(k, k);
    QPen axis(Qt::black);
    axis.setCosmetic(true);
    p.setPen(axis);
    // Only direct children are drawn, each time, over the cache.
    for (const SurfaceLine* l : findChildren<SurfaceLine*>(Qt::FindDirectChildrenOnly))
        p.drawLine(l->from(), l->to());
}

} // namespace morvik::ui
