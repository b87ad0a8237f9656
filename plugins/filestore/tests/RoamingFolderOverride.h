// Points the roaming application-data folder, as the store looks it up, at a folder of the
// test's own for the life of the object.
#pragma once

#include <filesystem>
#include <memory>

namespace filestore_test {

class RoamingFolderOverride {
public:
    explicit RoamingFolderOverride(const std::filesystem::path& folder);
    // Puts the system's own roaming folder back.
    ~RoamingFolderOverride();

    RoamingFolderOverride(const RoamingFolderOverride&) = delete;
    RoamingFolderOverride& operator=(const RoamingFolderOverride&) = delete;

    // False when the folder could not be put in place.
    bool Applied() const { return applied_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    bool applied_ = false;
};

}  // namespace filestore_test
