// Replaces a file's content all at once: readers see either the old file or the new one,
// and a write that fails at any step leaves the old file exactly as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace filestore {

// Writes bytes to a new, uniquely named file beside target, flushes it to the disk and
// renames it over target. The folder must exist. A new file is for the user alone; a
// replaced one keeps its mode. On failure the temporary file is removed.
bool ReplaceFileAtomically(const std::filesystem::path& target, const std::vector<uint8_t>& bytes);

}  // namespace filestore
