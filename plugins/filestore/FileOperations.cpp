/*
 * Copies a source over a target in fixed chunks through a replacement file, and deletes store
 * entries without following links.
 */
#include "FileOperations.h"

#include <vector>
#include <system_error>

namespace filestore {

namespace fs = std::filesystem;

namespace {
constexpr size_t kCopyChunk = 64 * 1024;
}  // namespace

bool CopyReplacing(const fs::path& source, bool sourceNoLink, const fs::path& target,
                   NewFileAccess access) {
    SourceFile in(source, sourceNoLink);
    if (!in.IsOpen()) {
        return false;
    }
    ReplacementFile out(target, access);
    if (!out.IsOpen()) {
        return false;
    }
    std::vector<uint8_t> chunk(kCopyChunk);
    for (;;) {
        const long long count = in.Read(chunk.data(), chunk.size());
        // A read or write failure returns before Commit, so the replacement file is discarded and
        // the target stays as it was.
        if (count < 0) {
            return false;
        }
        if (count == 0) {
            return out.Commit();
        }
        if (!out.Write(chunk.data(), static_cast<size_t>(count))) {
            return false;
        }
    }
}

bool DeleteEntry(const fs::path& path) {
    std::error_code error;
    // symlink_status sees a link itself, so a dangling link still counts as present and gets
    // removed.
    if (!fs::exists(fs::symlink_status(path, error))) {
        return false;
    }
    fs::remove_all(path, error);
    return !error;
}

}  // namespace filestore
