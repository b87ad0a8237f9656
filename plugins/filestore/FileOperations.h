// Copying and deleting the store's entries. Every function reports failure through its
// result and never throws for a file system error.
#pragma once

#include <filesystem>

#include "SystemFiles.h"

namespace filestore {

// Copies a regular file over target through a new file beside it, so a failed copy leaves
// the old target whole. With sourceNoLink a link as source is refused. A new target gets
// access; a replaced one keeps its mode.
bool CopyReplacing(const std::filesystem::path& source, bool sourceNoLink,
                   const std::filesystem::path& target, NewFileAccess access);

// Deletes a file, or a folder with everything in it; a link is removed, never followed.
// False when nothing was there.
bool DeleteEntry(const std::filesystem::path& path);

}  // namespace filestore
