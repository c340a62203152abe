/*
 * Loads the boundary module with dlopen on the first call of any BoundaryReader method and
 * forwards each call through the entry table the module exports. entry() holds one shared mutex
 * while it loads. It stores the table in entry_ only after the symbol is found and its version
 * matches, so a failed load leaves entry_ null and the next call tries again. Each forwarding
 * method turns a failure into its own result type carrying notloaded's message.
 */
#include "boundaries/loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

namespace morvik {

namespace {

// Appends the system's reason in parentheses after the fixed message, so the user sees which file
// could not be loaded.
std::string notloaded(const std::string& why) {
    return std::string(BOUNDARY_MODULE_NOTLOADED) + " (" + why + ").";
}

// Guards every reader's first load of the module: a load on a worker thread
// may meet a listing on the windows' own.
std::mutex loading;

} // namespace

BoundaryReader::BoundaryReader() : BoundaryReader(boundarymodulepath()) {}

BoundaryReader::BoundaryReader(std::string module) : module_(std::move(module)) {}

const BoundaryEntry* BoundaryReader::entry(std::string& why) {
    // The lock is taken before the entry_ check, so two threads on their first call cannot both
    // load the module.
    const std::lock_guard lock(loading);
    if (entry_ != nullptr) return entry_;
    // Never unloaded: GDAL is not made to leave a running program.
    void* handle = dlopen(module_.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        why = dlerror();
        return nullptr;
    }
    using Entry = const BoundaryEntry* (*)();
    const auto find = reinterpret_cast<Entry>(dlsym(handle, BOUNDARY_ENTRY));
    if (find == nullptr) {
        why = dlerror();
        return nullptr;
    }
    const BoundaryEntry* e = find();
    // A null table, or a version other than this build's BOUNDARY_MODULE_VERSION, is refused, so
    // function pointers whose signatures may differ are never called.
    if (e == nullptr || e->version != BOUNDARY_MODULE_VERSION) {
        why = module_ + " is from another build of the program";
        return nullptr;
    }
    // entry_ is set only here, after every check has passed.
    entry_ = e;
    return entry_;
}

LayerList BoundaryReader::listlayers(const std::string& path, const LoadProgress& progress) {
    std::string why;
    const BoundaryEntry* e = entry(why);
    if (e == nullptr) return {{}, notloaded(why)};
    return e->listlayers(path, progress);
}

LoadResult BoundaryReader::loadlayer(const std::string& path, std::size_t index,
                                     const LoadProgress& progress) {
    std::string why;
    const BoundaryEntry* e = entry(why);
    if (e == nullptr) return {{}, notloaded(why)};
    return e->loadlayer(path, index, progress);
}

TableRead BoundaryReader::readattributes(const std::string& path, std::size_t index) {
    std::string why;
    const BoundaryEntry* e = entry(why);
    if (e == nullptr) return {{path, {}, {}}, notloaded(why)};
    return e->readattributes(path, index);
}

std::string BoundaryReader::writelayer(const std::string& source, std::size_t index,
                                       const std::vector<FeatureClassing>& rows,
                                       const std::string& target) {
    std::string why;
    const BoundaryEntry* e = entry(why);
    if (e == nullptr) return notloaded(why);
    // savelayer is given the module's layerpackage function to write through.
    return savelayer(e->layerpackage, source, index, rows, target);
}

std::string boundarymodulepath() {
    namespace fs = std::filesystem;
    std::error_code err;
    // /proc/self/exe names the running program on Linux; if it cannot be read, folder stays empty
    // and both paths below become relative to the working folder.
    const fs::path program = fs::read_symlink("/proc/self/exe", err);
    const fs::path folder = err ? fs::path() : program.parent_path();
    const fs::path beside = folder / BOUNDARY_MODULE_FILE;
    // exists reports failure through err rather than throwing, so an unreadable folder falls
    // through to the installed path.
    if (fs::exists(beside, err)) return beside.string();
    // lexically_normal folds the relative folder's steps into a plain path without touching the
    // disk.
    return (folder / MORVIK_MODULEDIR_FROM_BINDIR / BOUNDARY_MODULE_FILE)
        .lexically_normal()
        .string();
}

} // namespace morvik
