// Keeping the store's operations inside the store on disk, not only in the text of their
// paths: a link anywhere below the base folder could lead a delete, copy or write outside.
#pragma once

#include <filesystem>

namespace filestore {

// Whether an operation may act on a link that is the last component of its path. Deleting
// or replacing an entry acts on the link itself; reading or listing would follow it.
enum class LastComponent { MayBeLink, MustNotBeLink };

// True when path lies below root and no existing entry below root on the way to it is a
// link (the last one as last says). Root itself may be a link: the user put it there.
bool NoLinkBelow(const std::filesystem::path& root, const std::filesystem::path& path,
                 LastComponent last);

// Creates root when missing and every missing folder below it down to path's parent, each
// for the user alone. False when a link or a non-folder stands in the way or a folder could
// not be made.
bool EnsureFoldersBelow(const std::filesystem::path& root, const std::filesystem::path& path);

}  // namespace filestore
