/*
 * Paints a MapScene it holds by reference, so it always shows the scene's current contents.
 * paintEvent draws the page once into a pixmap at the widget's size times the device pixel ratio
 * and afterwards only copies that pixmap onto the screen. refresh() and resizeEvent drop the
 * pixmap, so the next paint lays the page out again. An empty scene is drawn as a white field with
 * a centred message. drawingtransform uses the same layoutpage placement as the painting, so its
 * coordinates match what is on screen.
 */
#include "ui/mapview.h"

#include "mapdraw/mapscene.h"

#include <QPaintEvent>
#include <QPainter>

namespace morvik::ui {

using mapdraw::MapScene;

MapView::MapView(const MapScene& scene, QWidget* parent) : QWidget(parent), scene_(scene) {
    setMinimumSize(320, 220);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void MapView::refresh() {
    picture_ = QPixmap();
    update();
}

double MapView::pxperpt() const {
    // Points are 1/72 inch, so at 96 logical dpi one point is 96 / 72 = 1.33 pixels.
    return logicalDpiX() / 72.0;
}

QTransform MapView::drawingtransform() const {
    return layoutpage(scene_, rect(), pxperpt()).todevice;
}

void MapView::resizeEvent(QResizeEvent* event) {
    picture_ = QPixmap();
    QWidget::resizeEvent(event);
}

void MapView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (scene_.empty()) {
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::darkGray);
        p.drawText(rect(), Qt::AlignCenter, QString::fromLatin1(NO_BOUNDARIES));
        return;
    }
    const qreal ratio = devicePixelRatioF();
    if (picture_.isNull()) {
        // The pixmap holds device pixels while painting uses the widget's logical rect, so the map
        // stays sharp on high-density screens.
        picture_ = QPixmap(size() * ratio);
        picture_.setDevicePixelRatio(ratio);
        QPainter onto(&picture_);
        paintpage(onto, scene_, rect(), pxperpt());
    }
    p.drawPixmap(0, 0, picture_);
}

} // namespace morvik::ui
