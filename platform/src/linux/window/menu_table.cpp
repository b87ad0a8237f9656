/*
 * Keeps every menu of the process in a map from handle to its item list, all under one mutex.
 * Create hands out a fresh handle, Append adds a string, separator or submenu item, Destroy
 * removes a menu together with the submenus its items point at, and Snapshot copies a menu and its
 * submenus into the testing form. The owned flag lets a menu be attached as a submenu to only one
 * item.
 */
#include "menu_table.h"

namespace platform::detail {

namespace {

constexpr UINT kSupportedFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR;
// Submenus cannot form a cycle (a menu owned twice is refused), so this only guards the stack.
constexpr int kMaxDepth = 64;

}  // namespace

HMENU MenuTable::Create() {
    // The handle is taken before the lock is held, because OpaqueHandles advances an atomic
    // counter and so gives concurrent callers distinct handles anyway.
    const HMENU handle = handles_.Next();
    std::lock_guard<std::mutex> lock(mutex_);
    menus_.emplace(handle, Menu{});
    return handle;
}

bool MenuTable::Append(HMENU menu, UINT flags, UINT_PTR id, const wchar_t* text) {
    // Any flag bit outside kSupportedFlags refuses the whole call, and this check runs before the
    // lock is taken.
    if ((flags & ~kSupportedFlags) != 0) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto target = menus_.find(menu);
    if (target == menus_.end()) {
        return false;
    }
    Item item;
    item.flags = flags;
    // A separator keeps only MF_SEPARATOR, dropping grayed or checked bits, and its id and text
    // are ignored, so text may be null.
    if ((flags & MF_SEPARATOR) != 0) {
        item.flags = MF_SEPARATOR;
    } else if (text == nullptr) {
        return false;
    } else {
        item.text = text;
        if ((flags & MF_POPUP) != 0) {
            // For MF_POPUP, id carries the submenu's handle. It must name a known menu that is
            // neither this one nor already attached elsewhere, and marking it owned stops it from
            // being attached a second time.
            const auto submenu = reinterpret_cast<HMENU>(id);
            auto child = menus_.find(submenu);
            if (submenu == menu || child == menus_.end() || child->second.owned) {
                return false;
            }
            child->second.owned = true;
            item.submenu = submenu;
        } else {
            // Otherwise id is the item's command, narrowed to UINT.
            item.command = static_cast<UINT>(id);
        }
    }
    target->second.items.push_back(std::move(item));
    return true;
}

bool MenuTable::Destroy(HMENU menu) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (menus_.count(menu) == 0) {
        return false;
    }
    DestroyLocked(menu);
    return true;
}

// Called with mutex_ held. The items are moved out and the entry is erased before recursing, so
// the loop walks a local list rather than an iterator into menus_ that a nested erase could
// invalidate. A submenu that was already destroyed on its own is skipped by the lookup.
void MenuTable::DestroyLocked(HMENU menu) {
    auto found = menus_.find(menu);
    if (found == menus_.end()) {
        return;
    }
    const std::vector<Item> items = std::move(found->second.items);
    menus_.erase(found);
    for (const Item& item : items) {
        if (item.submenu != nullptr) {
            DestroyLocked(item.submenu);
        }
    }
}

std::optional<std::vector<testing::MenuItem>> MenuTable::Snapshot(HMENU menu) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = menus_.find(menu);
    if (found == menus_.end()) {
        return std::nullopt;
    }
    return SnapshotLocked(found->second, 0);
}

// Called with mutex_ held. Grayed or disabled both give enabled false. A submenu whose menu no
// longer exists, or that lies kMaxDepth levels down, keeps its kind and text but gets an empty
// item list.
std::vector<testing::MenuItem> MenuTable::SnapshotLocked(const Menu& menu, int depth) const {
    std::vector<testing::MenuItem> items;
    for (const Item& source : menu.items) {
        testing::MenuItem item;
        item.checked = (source.flags & MF_CHECKED) != 0;
        item.enabled = (source.flags & (MF_GRAYED | MF_DISABLED)) == 0;
        if ((source.flags & MF_SEPARATOR) != 0) {
            item.kind = testing::MenuItem::Kind::Separator;
        } else if (source.submenu != nullptr) {
            item.kind = testing::MenuItem::Kind::Submenu;
            item.text = source.text;
            auto child = menus_.find(source.submenu);
            if (child != menus_.end() && depth < kMaxDepth) {
                item.submenu = SnapshotLocked(child->second, depth + 1);
            }
        } else {
            item.kind = testing::MenuItem::Kind::String;
            item.command = source.command;
            item.text = source.text;
        }
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace platform::detail
