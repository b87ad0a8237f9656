// Internal: the notification icons of this process as StatusNotifierItems, for
// Shell_NotifyIconW and TrackPopupMenu. An icon's item lives on the thread that owns the
// icon's window and is served by that thread's message pump; calls from other threads are
// carried over to it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/testing/tray.h"

namespace platform::detail {

// Puts the icon (as the notification area holds it after NIM_ADD) on the session bus. The
// item's bus name, or empty when there is no session bus or it refused the item.
std::optional<std::string> AddTrayItem(const testing::NotificationIcon& icon);
// Shows the icon as the area now holds it (after NIM_MODIFY).
void UpdateTrayItem(const testing::NotificationIcon& icon);
void RemoveTrayItem(HWND window, UINT id);
// On the window's own thread: removes the items of a window that goes.
void RemoveTrayItemsOf(HWND window);

// Publishes a menu TrackPopupMenu shows to the items of its owner window. False when the
// owner has none on the bus: nobody can see the menu.
bool PublishTrayMenu(const testing::PopupMenu& menu);
// For TPM_RETURNCMD, on the owner's thread: serves the owner's items until the menu closes
// and returns the chosen command, 0 when it closed without one.
UINT WaitForTrayMenuChoice(HWND owner);

}  // namespace platform::detail
