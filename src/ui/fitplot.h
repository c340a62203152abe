#pragma once
// The comparison window's plot: a figure of the fit of every compared
// method against the number of classes, with axes, a legend, the
// threshold line and the marked point, painted from the core's plot in
// whatever room the widget has.

#include "output/comparison.h"

#include <QWidget>

namespace morvik::ui {

class FitPlot : public QWidget {
    Q_OBJECT
  public:
    explicit FitPlot(QWidget* parent);

    void setplot(ComparisonPlot plot);
    const ComparisonPlot& plot() const { return plot_; }

    // The colour of a compared method's line, by column; the table's mark
    // uses that of Minimum Variance.
    static QColor linecolour(int column);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRectF area() const;
    QPointF topixels(const PlotPoint& p) const;
    void drawaxes(QPainter& p) const;
    void drawtarget(QPainter& p) const;
    void drawlines(QPainter& p) const;
    void drawlegend(QPainter& p) const;

    ComparisonPlot plot_;
};

} // namespace morvik::ui
