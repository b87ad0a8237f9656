/*
 * Builds a folder's JSON listing by walking a directory iterator and appending one object per
 * entry.
 */
#include "FolderListing.h"

#include <json/value.h>
#include <json/writer.h>

#include <system_error>

namespace filestore {

namespace fs = std::filesystem;

std::optional<std::string> ListFolderAsJson(const fs::path& folder,
                                            const std::string& entryPrefix) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) {
        return std::nullopt;
    }
    Json::Value list;  // null until the first entry
    while (entries != fs::directory_iterator()) {
        Json::Value entry(Json::objectValue);
        entry["File"] = entryPrefix + entries->path().filename().u8string();
        list.append(entry);
        // increment with an error code reports a failure in the middle of the walk instead of
        // throwing. Any such failure drops the whole listing.
        entries.increment(error);
        if (error) {
            return std::nullopt;
        }
    }
    return Json::StyledWriter().write(list);
}

}  // namespace filestore
