#include "menu_snapshot.h"

namespace platform::windows {
namespace {

constexpr int kDeepestSubmenu = 16;  // a menu that holds itself ends here

std::vector<testing::MenuItem> Snapshot(HMENU menu, int depth);

testing::MenuItem ReadItem(HMENU menu, int position, int depth) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    testing::MenuItem item;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info)) {
        return item;
    }
    // The first call gave the text's length; the second fetches it.
    std::wstring text(info.cch + 1, L'\0');
    info.dwTypeData = text.data();
    info.cch = static_cast<UINT>(text.size());
    if (GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info)) {
        text.resize(info.cch);
    } else {
        text.clear();
    }
    item.checked = (info.fState & MFS_CHECKED) != 0;
    // The system reports separators as disabled; as items they are neither.
    item.enabled = (info.fType & MFT_SEPARATOR) != 0 || (info.fState & MFS_DISABLED) == 0;
    if (info.hSubMenu != nullptr) {
        item.kind = testing::MenuItem::Kind::Submenu;
        item.text = text;
        if (depth < kDeepestSubmenu) {
            item.submenu = Snapshot(info.hSubMenu, depth + 1);
        }
    } else if ((info.fType & MFT_SEPARATOR) != 0) {
        item.kind = testing::MenuItem::Kind::Separator;
    } else {
        item.kind = testing::MenuItem::Kind::String;
        item.command = info.wID;
        item.text = text;
    }
    return item;
}

std::vector<testing::MenuItem> Snapshot(HMENU menu, int depth) {
    std::vector<testing::MenuItem> items;
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        items.push_back(ReadItem(menu, position, depth));
    }
    return items;
}

}  // namespace

std::vector<testing::MenuItem> SnapshotMenu(HMENU menu) {
    return Snapshot(menu, 0);
}

bool HasEnabledCommand(const std::vector<testing::MenuItem>& items, UINT command) {
    for (const auto& item : items) {
        if (item.kind == testing::MenuItem::Kind::String && item.enabled &&
            item.command == command) {
            return true;
        }
        if (item.kind == testing::MenuItem::Kind::Submenu && item.enabled &&
            HasEnabledCommand(item.submenu, command)) {
            return true;
        }
    }
    return false;
}

}  // namespace platform::windows
