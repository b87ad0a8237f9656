// The JSON listing of one folder's entries.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace filestore {

// A styled JSON array of {"File": entryPrefix + name} for every file and folder directly in
// folder, in the order the file system returns them; "null" and a line end for an empty
// folder. Nothing when the folder cannot be searched. entryPrefix is UTF-8.
std::optional<std::string> ListFolderAsJson(const std::filesystem::path& folder,
                                            const std::string& entryPrefix);

}  // namespace filestore
