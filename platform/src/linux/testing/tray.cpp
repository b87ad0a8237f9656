// The test interface of the notification area and popup menus.
#include "platform/testing/tray.h"

#include "../window/window_services.h"

namespace platform::testing {

using detail::Services;

std::vector<NotificationIcon> NotificationIcons() {
    return Services().notificationArea.Icons();
}

// Fails without posting anything when the icon is unknown, hidden or has no callback message.
bool ClickNotificationIcon(HWND window, UINT id, MouseButton button) {
    auto& services = Services();
    const auto icon = services.notificationArea.Find(window, id);
    if (!icon || !icon->visible || icon->callbackMessage == 0) {
        return false;
    }
    // The cursor is moved to the icon first, so a handler that reads the cursor position finds it
    // on the icon.
    services.pointer.MoveCursor(icon->position);
    const bool left = button == MouseButton::Left;
    const UINT down = left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
    const UINT up = left ? WM_LBUTTONUP : WM_RBUTTONUP;
    // The click reaches the window as two posted callback messages, button down then up. Each has
    // the icon id in wParam and the mouse message in lParam. If the first post fails, the second
    // is not made.
    return PostMessageW(window, icon->callbackMessage, id, static_cast<LPARAM>(down)) != FALSE &&
           PostMessageW(window, icon->callbackMessage, id, static_cast<LPARAM>(up)) != FALSE;
}

unsigned PopupMenuCount() {
    return Services().popupMenus.Count();
}

// shownBefore is meant to be a PopupMenuCount read before the action that should open a menu.
bool WaitForPopupMenu(unsigned shownBefore, DWORD timeoutMs) {
    return Services().popupMenus.WaitForMore(shownBefore, timeoutMs);
}

std::optional<PopupMenu> LastPopupMenu() {
    return Services().popupMenus.Last();
}

bool IsPopupMenuOpen() {
    return Services().popupMenus.IsOpen();
}

bool ChoosePopupMenuItem(UINT command) {
    const auto choice = Services().popupMenus.Choose(command);
    // Without a choice from popupMenus, nothing is posted.
    if (!choice) {
        return false;
    }
    // A menu shown to return its command, or not to notify, had its answer when it returned.
    if ((choice->flags & (TPM_RETURNCMD | TPM_NONOTIFY)) != 0) {
        return true;
    }
    // Otherwise the owner learns the choice as a menu WM_COMMAND: the command in the low word, 0
    // in the high word and no control handle.
    return PostMessageW(choice->owner, WM_COMMAND, MAKEWPARAM(command, 0), 0) != FALSE;
}

bool DismissPopupMenu() {
    return Services().popupMenus.Dismiss();
}

void SetPopupMenuChooser(PopupMenuChooser chooser) {
    Services().popupMenus.SetChooser(std::move(chooser));
}

std::optional<IconImage> DescribeIcon(HICON icon) {
    return Services().icons.Describe(icon);
}

}  // namespace platform::testing
