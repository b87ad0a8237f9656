// Internal: menus of this process and their items.
#pragma once

#include <windows.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "opaque_handles.h"
#include "platform/testing/tray.h"

namespace platform::detail {

class MenuTable {
public:
    HMENU Create();
    // False for an unknown menu, unsupported flags, a string item without text, or a
    // submenu that is unknown, the menu itself or already owned by another menu.
    bool Append(HMENU menu, UINT flags, UINT_PTR id, const wchar_t* text);
    // Destroys the menu and, recursively, the submenus it owns.
    bool Destroy(HMENU menu);
    // A copy of the menu's items with their submenus; empty for an unknown menu.
    std::optional<std::vector<testing::MenuItem>> Snapshot(HMENU menu) const;

private:
    struct Item {
        UINT flags = 0;
        UINT command = 0;
        std::wstring text;
        HMENU submenu = nullptr;
    };
    struct Menu {
        std::vector<Item> items;
        bool owned = false;  // a submenu of another menu
    };

    void DestroyLocked(HMENU menu);
    std::vector<testing::MenuItem> SnapshotLocked(const Menu& menu, int depth) const;

    mutable std::mutex mutex_;
    std::map<HMENU, Menu> menus_;
    OpaqueHandles<HMENU> handles_{0x30000000};
};

}  // namespace platform::detail
