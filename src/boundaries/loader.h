#pragma once
// The boundary reader of boundaries.h through its module (module.h), loaded
// at the first call. A module that is missing or cannot be loaded makes each
// call fail with a message that says so, as a file that cannot be read does;
// the next call tries again.

#include "boundaries/boundaries.h"
#include "boundaries/module.h"

#include <cstddef>
#include <string>
#include <vector>

namespace morvik {

// Followed by the system's reason, which names the file.
inline constexpr const char* BOUNDARY_MODULE_NOTLOADED =
    "Boundary files cannot be read: the program's boundary reader could not be loaded";

// Its calls may come from any thread.
class BoundaryReader {
  public:
    // The module where the program finds it (boundarymodulepath).
    BoundaryReader();
    explicit BoundaryReader(std::string module);

    LayerList listlayers(const std::string& path, const LoadProgress& progress = {});
    LoadResult loadlayer(const std::string& path, std::size_t index,
                         const LoadProgress& progress = {});
    TableRead readattributes(const std::string& path, std::size_t index);
    std::string writelayer(const std::string& source, std::size_t index,
                           const std::vector<FeatureClassing>& rows, const std::string& target);

    const std::string& module() const { return module_; }

  private:
    // Loads the module on the first call; nullptr, and why, when it cannot.
    const BoundaryEntry* entry(std::string& why);

    std::string module_;
    const BoundaryEntry* entry_ = nullptr;
};

// The module beside the running program (the build folder), else in the
// installed library folder, relative to the program's own installed folder.
std::string boundarymodulepath();

} // namespace morvik
