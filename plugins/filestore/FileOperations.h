// Copying, deleting and folder creation for the store's entries. Every function reports
// failure through its result and never throws for a file system error.
#pragma once

#include <filesystem>

namespace filestore {

// Creates every missing folder above path. The outcome shows in the write that follows.
void EnsureParentFolder(const std::filesystem::path& path);

// Copies a regular file over target, replacing an existing file.
bool CopyReplacing(const std::filesystem::path& source, const std::filesystem::path& target);

// Deletes a file, or a folder with everything in it. False when nothing was there.
bool DeleteEntry(const std::filesystem::path& path);

}  // namespace filestore
