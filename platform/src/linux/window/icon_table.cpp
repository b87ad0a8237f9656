/*
 * Maps each icon and cursor handle of the process to the image it describes. Loaded icons get a
 * fresh handle on every call and are erased by Destroy. A predefined one is made on the first
 * request for its identifier and kind, and predefined_ then returns that same handle. Destroy
 * leaves predefined entries in place. One mutex guards both maps.
 */
#include "icon_table.h"

#include <algorithm>
#include <iterator>

#include "predefined_icons.h"

namespace platform::detail {

namespace {

// The system's own images are 32 x 32, the standard icon size.
constexpr int kSystemIconSize = 32;

constexpr WORD kPredefinedIcons[] = {32512, 32513, 32514, 32515, 32516, 32517, 32518};
constexpr WORD kPredefinedCursors[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                                       32644, 32645, 32646, 32648, 32649, 32650, 32651};

// Only identifiers in the matching list are predefined; the icon and cursor lists are checked
// separately.
bool IsPredefined(WORD id, bool cursor) {
    if (cursor) {
        return std::find(std::begin(kPredefinedCursors), std::end(kPredefinedCursors), id) !=
               std::end(kPredefinedCursors);
    }
    return std::find(std::begin(kPredefinedIcons), std::end(kPredefinedIcons), id) !=
           std::end(kPredefinedIcons);
}

}  // namespace

HICON IconTable::AddLoaded(const testing::IconImage& image) {
    // The handle is taken before the lock; the table only needs each one to be new.
    const HICON handle = handles_.Next();
    std::lock_guard<std::mutex> lock(mutex_);
    icons_[handle] = Entry{image, false};
    return handle;
}

HICON IconTable::Predefined(WORD id, bool cursor) {
    if (!IsPredefined(id, cursor)) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = predefined_.find({id, cursor});
    if (found != predefined_.end()) {
        return found->second;
    }
    const HICON handle = handles_.Next();
    // Predefined images are 32 x 32 and carry the identifier. Only icons get bitmaps, so a
    // cursor's list stays empty.
    testing::IconImage image{kSystemIconSize, kSystemIconSize, id, {}};
    if (!cursor) {
        image.bitmaps = PredefinedIconBitmaps(id);
    }
    icons_[handle] = Entry{std::move(image), true};
    predefined_[{id, cursor}] = handle;
    return handle;
}

bool IconTable::Destroy(HICON icon) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = icons_.find(icon);
    if (found == icons_.end()) {
        return false;
    }
    // A shared entry is kept, yet the call still succeeds, so destroying a predefined handle
    // leaves it valid for later loads.
    if (!found->second.shared) {
        icons_.erase(found);
    }
    return true;
}

std::optional<testing::IconImage> IconTable::Describe(HICON icon) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = icons_.find(icon);
    if (found == icons_.end()) {
        return std::nullopt;
    }
    // The caller gets a copy of the image, taken under the lock.
    return found->second.image;
}

}  // namespace platform::detail
