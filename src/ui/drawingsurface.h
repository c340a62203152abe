#pragma once
// A drawing surface in units of 1/1440 inch, origin top left, y downward.
//
// What is drawn on it is kept as a list of shapes and painted again whenever
// the surface is shown, uncovered or resized, so nothing drawn is ever lost;
// nothing but the owner erases it. The surface scales uniformly so that its
// page fills the widget; widgets pinned to it (labels) keep their place
// relative to the drawing at every scale.

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <vector>

namespace morvik::ui {

// A line object of a surface: its end points can be read and moved.
class SurfaceLine : public QObject {
    Q_OBJECT
  public:
    SurfaceLine(QPoint from, QPoint to, QWidget* surface);

    QPoint from() const { return from_; }
    QPoint to() const { return to_; }
    void setends(QPoint from, QPoint to);

  private:
    QPoint from_;
    QPoint to_;
};

// One drawing command as it was given.
struct Shape {
    enum class Kind { Circle, Line };
    Kind what = Kind::Circle;
    QPoint a;       // centre of a circle; start of a line
    QPoint b;       // end of a line
    int radius = 0; // circles only
    QColor outline; // the line's colour for lines
    QColor fill;    // circles only
    friend bool operator==(const Shape&, const Shape&) = default;
};

class DrawingSurface : public QWidget {
    Q_OBJECT
  public:
    // page: the part of the surface, in 1/1440 inch, that the scaling keeps
    // in view.
    DrawingSurface(QSize page, QWidget* parent);

    // Solid fill of the circles drawn from now on.
    void setfillcolor(const QColor& c) { fill_ = c; }
    // A circle of that radius and outline at each centre, in order.
    void circles(const std::vector<QPoint>& centres, int radius, const QColor& outline);
    void line(QPoint from, QPoint to, const QColor& colour);
    // Forgets everything drawn; the line objects stay.
    void erase();

    // Everything drawn, in drawing order.
    const std::vector<Shape>& shapes() const { return shapes_; }

    // Puts w so that its point named by side (for example its right edge,
    // half way down) lies at the surface point at.
    void pin(QWidget* w, QPoint at, Qt::Alignment side);
    // Places the pinned widgets again, after their texts have changed.
    void arrange();

    // Surface units to widget pixels and back.
    QPointF topixels(QPointF twips) const;
    double pixelspertwip() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct pinned {
        QWidget* w;
        QPoint at;
        Qt::Alignment side;
    };
    void render(std::size_t from);

    QSize page_;
    QColor fill_ = Qt::black;
    std::vector<Shape> shapes_;
    std::vector<pinned> pins_;
    // The shapes painted so far at the current size, so that a repaint costs
    // one copy however often Begin drew over the same place. A circle that
    // follows one of the same look on the same pixel is not painted again.
    QPixmap cache_;
    std::size_t cached_ = 0;
};

} // namespace morvik::ui
