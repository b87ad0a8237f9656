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

// Copies into a fresh file beside the target, then renames it over the target. Copying onto
// an existing file would make the library compare the two files' identities, which
// libstdc++ on Windows cannot tell apart (every file has inode 0) and so refuses; a failed
// copy also leaves the old target whole.
bool CopyReplacing(const fs::path& source, const fs::path& target) {
    if (!target.has_filename()) {
        return false;
    }
    fs::path temporary = target;
    temporary += ".znf-copying";
    std::error_code error;
    fs::remove(temporary, error);
    if (fs::copy_file(source, temporary, error) && !error) {
        fs::rename(temporary, target, error);
        if (!error) {
            return true;
        }
    }
    fs::remove(temporary, error);
    return false;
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
