#include "FileOperations.h"

#include <system_error>

namespace filestore {

namespace fs = std::filesystem;

void EnsureParentFolder(const fs::path& path) {
    const fs::path parent = path.parent_path();
    std::error_code error;
    if (!parent.empty() && !fs::is_directory(parent, error)) {
        fs::create_directories(parent, error);
    }
}

bool CopyReplacing(const fs::path& source, const fs::path& target) {
    std::error_code error;
    return fs::copy_file(source, target, fs::copy_options::overwrite_existing, error) && !error;
}

bool DeleteEntry(const fs::path& path) {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(path, error))) {
        return false;
    }
    fs::remove_all(path, error);
    return !error;
}

}  // namespace filestore
