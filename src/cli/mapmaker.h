#pragma once
// The map of a classing for morvik-classify-map: the boundary file read
// through GDAL, drawn and exported through QtGui, with no window.

#include "boundaries/boundaries.h"
#include "cli/run.h"
#include "mapdraw/mapscene.h"

#include <QGuiApplication>

#include <memory>
#include <string>
#include <vector>

namespace morvik::cli {

// The legend's fonts need a QGuiApplication. Its offscreen platform needs
// no display, and is chosen here rather than through the environment.
class OffscreenGui {
  public:
    OffscreenGui();
    OffscreenGui(const OffscreenGui&) = delete;
    OffscreenGui& operator=(const OffscreenGui&) = delete;
    ~OffscreenGui();

  private:
    int argc_;
    std::unique_ptr<QGuiApplication> app_;
};

class SceneMaker : public MapMaker {
  public:
    Outcome make(const AppState& s, const MapOptions& m, std::ostream& err) override;
    Outcome exports(const MapOptions& m, Outputs& outputs) override;
    TableRead attributes(const std::string& path, const std::string& layername) override;

  private:
    mapdraw::MapScene scene_;
    TableRead attributes_;              // the --layer read, whose keys join by row
    std::size_t index_ = 0;             // the layer drawn
    std::vector<FeatureClassing> rows_; // for --write-layer: per attribute row
};

} // namespace morvik::cli
