#pragma once
// The map window's drawing: the page of a map scene fitted to the widget,
// north up and the aspect kept, painted again when resized. The painting is
// kept as a picture until the scene or the size changes, so that covering
// and uncovering the window repaint at once.

#include <QPixmap>
#include <QTransform>
#include <QWidget>

namespace morvik::mapdraw {
class MapScene;
}

namespace morvik::ui {

// What the view shows before a boundary file is loaded.
inline constexpr const char* NO_BOUNDARIES = "Open a boundary file to draw the map.";

class MapView : public QWidget {
    Q_OBJECT
  public:
    MapView(const mapdraw::MapScene& scene, QWidget* parent);

    // The scene's features or colours changed.
    void refresh();
    // From the scene's drawing coordinates to the widget's.
    QTransform drawingtransform() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    double pxperpt() const;

    const mapdraw::MapScene& scene_;
    QPixmap picture_;
};

} // namespace morvik::ui
