// Linux: the roaming folder is $XDG_DATA_HOME.
#include "RoamingFolderOverride.h"

#include <stdlib.h>

#include <optional>
#include <string>

namespace filestore_test {

struct RoamingFolderOverride::State {
    // Empty when the variable was unset, so the destructor unsets it rather than setting an empty
    // value.
    std::optional<std::string> dataHome;
};

RoamingFolderOverride::RoamingFolderOverride(const std::filesystem::path& folder)
    : state_(std::make_unique<State>()) {
    if (const char* dataHome = getenv("XDG_DATA_HOME")) {
        state_->dataHome = dataHome;
    }
    // setenv copies the string; Applied is false only when it fails.
    applied_ = setenv("XDG_DATA_HOME", folder.c_str(), 1) == 0;
}

RoamingFolderOverride::~RoamingFolderOverride() {
    if (state_->dataHome) {
        setenv("XDG_DATA_HOME", state_->dataHome->c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace filestore_test
