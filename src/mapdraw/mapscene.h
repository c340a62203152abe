#pragma once
// What a map shows: a path per feature of a boundary layer, built once per
// load in drawing coordinates (the layer's x, y turned to grow downward),
// each feature's join key, class and fill, and the legend. Recolouring
// changes only the fills. Painting needs QtGui alone, so that the exports
// can be made without a window.

#include "boundaries/boundaries.h"
#include "map/colours.h"
#include "map/join.h"
#include "map/legend.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QPainter;

namespace morvik::mapdraw {

class MapScene {
  public:
    MapScene() = default;
    // Every feature of the layer, "No data" until classed.
    explicit MapScene(const BoundaryLayer& layer);

    bool empty() const { return features_.empty(); }
    std::size_t size() const { return features_.size(); }
    bool pointlayer() const { return points_; }
    // A polygon feature's rings, filled by the even-odd rule.
    const QPainterPath& path(std::size_t i) const { return features_[i].path; }
    // A point feature's points.
    const std::vector<QPointF>& spots(std::size_t i) const { return features_[i].spots; }
    // Every feature, in drawing coordinates.
    QRectF bounds() const { return bounds_; }

    // The text each feature is joined by.
    void setkeys(std::vector<QString> keys);
    const QString& key(std::size_t i) const { return features_[i].key; }

    // Each feature's class (0 for "No data") and the colours of classes
    // 1..k. A class without a colour is drawn as "No data".
    void setclasses(std::span<const int> featureclass, std::span<const Rgb> colours);
    int classof(std::size_t i) const { return features_[i].cls; }
    QColor fill(std::size_t i) const { return features_[i].fill; }

    void setlegend(Legend legend) { legend_ = std::move(legend); }
    const Legend& legend() const { return legend_; }

  private:
    struct Feature {
        QPainterPath path;
        std::vector<QPointF> spots;
        QString key;
        int cls = 0;
        QColor fill;
    };
    std::vector<Feature> features_;
    QRectF bounds_;
    bool points_ = false;
    Legend legend_;
};

// How the classes are coloured: a ColorBrewer scheme by name, turned round
// or not, a diverging scheme centred on a value, the legend's limits
// rounded or exact.
struct MapColours {
    std::string scheme{DEFAULT_SCHEME};
    bool reverse = false;
    std::optional<double> centre; // diverging schemes only
    bool round = false;
};

// The colours of the state's classes; none when it has no classes or the
// scheme is unknown.
Palette mappalette(const AppState& s, const MapColours& c);

// Each feature's join key: its text of the field joined by, as the join
// reads it.
void setkeys(MapScene& scene, std::span<const std::string> texts);

// Joins the features, by their texts of one field, to the state's
// observations, and gives each feature its key.
JoinResult joinscene(MapScene& scene, const AppState& s, std::span<const std::string> texts,
                     bool ignorecase);

// Each feature's class and colour by the join, and the legend; the colours
// used.
Palette colourscene(MapScene& scene, const AppState& s, const JoinResult& join,
                    const MapColours& c);

// Where the parts of a page go, in the device's pixels: the map fitted into
// what the legend leaves, aspect kept, and the legend to its right.
struct PageLayout {
    QTransform todevice; // drawing coordinates to the device
    QRectF map;          // the map's fitted box
    QPointF legend;      // the legend's top left corner
};

// pxperpt: the device's pixels per point (1/72 inch).
PageLayout layoutpage(const MapScene& scene, const QRectF& page, double pxperpt);

// The whole page: white ground, the features, the legend.
void paintpage(QPainter& p, const MapScene& scene, const QRectF& page, double pxperpt);

// The size, in points, of an exported page: 10 inches wide, as high as the
// map and the legend need.
QSizeF exportsize(const MapScene& scene);

} // namespace morvik::mapdraw
