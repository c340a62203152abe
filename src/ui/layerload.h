#pragma once
// A boundary layer read and made ready to draw on a thread of its own, so
// that the windows go on answering while a big file loads, and the user can
// stop it. What the thread made is freed with the load, whether it was taken,
// cancelled or never asked for.

#include "boundaries/boundaries.h"
#include "boundaries/loader.h"
#include "map/join.h"
#include "mapdraw/mapscene.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace morvik::ui {

// A layer to draw that another window chose: read by that window's reader,
// and joined by the column its observations were keyed by (one text per
// attribute row).
struct LayerPick {
    BoundaryReader reader;
    std::string path;
    std::size_t index = 0;
    TextColumn key;
};

struct LoadedLayer {
    std::string error; // empty when read
    // A file of several layers read without a choice: their list, and
    // nothing else read.
    std::vector<LayerInfo> layers;
    std::size_t index = 0; // the layer read
    std::string name;
    mapdraw::MapScene scene;
    std::vector<TextColumn> fields;
    std::vector<std::string> skipped;
    // Per feature drawn, its row among the layer's attributes; and how many
    // rows those are, the features left out included.
    std::vector<std::size_t> rows;
    std::size_t attributerows = 0;
};

class LayerLoad {
  public:
    // Starts at once. Without an index the file's only layer is read, and a
    // file of several ends with their list.
    LayerLoad(BoundaryReader reader, std::string path, std::optional<std::size_t> index);
    // Cancels, and waits for the thread.
    ~LayerLoad();
    LayerLoad(const LayerLoad&) = delete;
    LayerLoad& operator=(const LayerLoad&) = delete;

    // How much is done, 0 to 1.
    double fraction() const;
    bool finished() const;
    // Asks the thread to stop; it ends as soon as the reader lets it.
    void cancel();
    // What was read, once finished.
    LoadedLayer take();

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

} // namespace morvik::ui
