// Internal: a copy of a menu's items, read through GetMenuItemInfoW.
#pragma once

#include "platform/testing/tray.h"

namespace platform::windows {

// The items of the menu and of its submenus, as they are at the moment of the call.
std::vector<testing::MenuItem> SnapshotMenu(HMENU menu);

// Whether items hold an enabled string item with this command, in a submenu too.
bool HasEnabledCommand(const std::vector<testing::MenuItem>& items, UINT command);

}  // namespace platform::windows
