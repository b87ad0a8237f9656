#include "StoreFolders.h"

#include <system_error>
#include <vector>

#include "SystemFiles.h"

namespace filestore {

namespace fs = std::filesystem;

namespace {

// The non-empty components of path that follow those of root, or false when path does not
// start with root.
bool ComponentsBelow(const fs::path& root, const fs::path& path, std::vector<fs::path>& below) {
    auto rootPart = root.begin();
    auto pathPart = path.begin();
    for (; rootPart != root.end(); ++rootPart) {
        if (rootPart->empty()) {
            continue;
        }
        if (pathPart == path.end() || *pathPart != *rootPart) {
            return false;
        }
        ++pathPart;
    }
    for (; pathPart != path.end(); ++pathPart) {
        if (!pathPart->empty()) {
            below.push_back(*pathPart);
        }
    }
    return true;
}

}  // namespace

bool NoLinkBelow(const fs::path& root, const fs::path& path, LastComponent last) {
    std::vector<fs::path> below;
    if (!ComponentsBelow(root, path, below)) {
        return false;
    }
    // "link/" names what the link leads to, not the link: a trailing separator follows it.
    if (!path.empty() && !path.has_filename()) {
        last = LastComponent::MustNotBeLink;
    }
    fs::path walked = root;
    for (size_t index = 0; index < below.size(); ++index) {
        walked /= below[index];
        std::error_code error;
        const fs::file_status status = fs::symlink_status(walked, error);
        if (status.type() == fs::file_type::not_found) {
            return true;  // nothing further down exists either
        }
        if (error) {
            return false;
        }
        const bool isLast = index + 1 == below.size();
        if (fs::is_symlink(status) && (!isLast || last == LastComponent::MustNotBeLink)) {
            return false;
        }
    }
    return true;
}

bool EnsureFoldersBelow(const fs::path& root, const fs::path& path) {
    std::vector<fs::path> below;
    if (!ComponentsBelow(root, path, below) || below.empty()) {
        return false;
    }
    below.pop_back();  // the entry itself
    std::error_code error;
    if (!fs::is_directory(root, error) && !MakeUserOnlyFolder(root)) {
        return false;
    }
    fs::path walked = root;
    for (const fs::path& component : below) {
        walked /= component;
        const fs::file_status status = fs::symlink_status(walked, error);
        if (status.type() == fs::file_type::not_found) {
            if (!MakeUserOnlyFolder(walked)) {
                return false;
            }
        } else if (error || !fs::is_directory(status)) {
            return false;  // a link, a file or something unreadable in the way
        }
    }
    return true;
}

}  // namespace filestore
