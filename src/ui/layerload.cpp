/*
 * A boundary layer is read and made into a scene on a worker thread started by the constructor.
 * The thread and the LayerLoad each hold the Shared block, so the thread never touches the
 * LayerLoad itself. Progress and cancellation pass through atomics polled from both sides; result
 * is written only by the thread and read by take after a join. The destructor cancels and joins,
 * so no thread outlives its load.
 */
#include "ui/layerload.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace morvik::ui {

struct LayerLoad::Shared {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    std::atomic<double> fraction{0};
    LoadedLayer result; // the thread's until finished, the window's after
};

namespace {

// The scene is made on the thread too: for a big layer it takes as long as
// the reading.
void readlayer(BoundaryReader& reader, const std::string& path, std::optional<std::size_t> index,
               const std::atomic<bool>& cancelled, std::atomic<double>& fraction,
               LoadedLayer& out) {
    // The reading is most of the work, the scene the rest; a file whose
    // layers must be listed first is opened twice.
    double from = 0;
    // Reading fills 0 to 0.9 and the scene the rest; with no index, listing takes 0 to 0.45 and
    // loading 0.45 to 0.9, so a load half done reports 0.675.
    double span = 0.9;
    if (!index) {
        // Returning false from the callback asks the reader to stop once cancel was called.
        LayerList list = reader.listlayers(path, [&](double done) {
            fraction = 0.45 * done;
            return !cancelled;
        });
        if (!list.error.empty()) {
            out.error = std::move(list.error);
            return;
        }
        // Zero layers also land here: an empty list, no error and nothing read.
        if (list.layers.size() != 1) {
            out.layers = std::move(list.layers);
            return;
        }
        index = 0;
        from = 0.45;
        span = 0.45;
    }
    // Cancellation is checked between phases as well as inside the reader's callbacks.
    if (cancelled) return;
    out.index = *index;
    LoadResult loaded = reader.loadlayer(path, *index, [&](double done) {
        fraction = from + span * done;
        return !cancelled;
    });
    if (!loaded.error.empty()) {
        out.error = std::move(loaded.error);
        return;
    }
    if (cancelled) return;
    fraction = 0.9;
    out.scene = mapdraw::MapScene(loaded.layer);
    for (const BoundaryFeature& f : loaded.layer.features) {
        out.rows.push_back(f.row);
        // The row count is the highest row + 1: rows 0, 2 and 5 give 6.
        out.attributerows = std::max(out.attributerows, f.row + 1);
    }
    // It is raised to drawn plus skipped features: 3 drawn and 4 skipped give 7.
    out.attributerows = std::max(out.attributerows, out.rows.size() + loaded.layer.skipped.size());
    out.name = std::move(loaded.layer.name);
    out.fields = std::move(loaded.layer.fields);
    out.skipped = std::move(loaded.layer.skipped);
}

} // namespace

LayerLoad::LayerLoad(BoundaryReader reader, std::string path, std::optional<std::size_t> index)
    : shared_(std::make_shared<Shared>()) {
    worker_ = std::thread(
        [shared = shared_, reader = std::move(reader), path = std::move(path), index]() mutable {
            readlayer(reader, path, index, shared->cancelled, shared->fraction, shared->result);
            // A cancelled load always yields an empty result, however far it got.
            if (shared->cancelled) shared->result = LoadedLayer{};
            shared->fraction = 1;
            shared->finished = true;
        });
}

LayerLoad::~LayerLoad() {
    cancel();
    if (worker_.joinable()) worker_.join();
}

double LayerLoad::fraction() const {
    return shared_->fraction;
}

bool LayerLoad::finished() const {
    return shared_->finished;
}

void LayerLoad::cancel() {
    shared_->cancelled = true;
}

LoadedLayer LayerLoad::take() {
    // take waits for the thread; a second take returns an empty LoadedLayer, the first having
    // moved the result out.
    if (worker_.joinable()) worker_.join();
    return std::exchange(shared_->result, LoadedLayer{});
}

} // namespace morvik::ui
