// Menus, and popup menus shown to the simulated user.
#include <windows.h>

#include "status_notifier/tray_items.h"
#include "window_errors.h"
#include "window_services.h"

using platform::detail::Services;

extern "C" HMENU CreateMenu() {
    return Services().menus.Create();
}

extern "C" HMENU CreatePopupMenu() {
    return Services().menus.Create();
}

extern "C" BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCWSTR newItem) {
    if (!Services().menus.Append(menu, flags, idNewItem, newItem)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

extern "C" BOOL DestroyMenu(HMENU menu) {
    if (!Services().menus.Destroy(menu)) {
        SetLastError(platform::detail::kErrorInvalidMenuHandle);
        return FALSE;
    }
    return TRUE;
}

extern "C" BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    auto& services = Services();
    auto items = services.menus.Snapshot(menu);
    if (!items) {
        SetLastError(platform::detail::kErrorInvalidMenuHandle);
        return FALSE;
    }
    if (!IsWindow(owner)) {
        SetLastError(platform::detail::kErrorInvalidWindowHandle);
        return FALSE;
    }
    platform::testing::PopupMenu shown;
    shown.owner = owner;
    shown.position = POINT{x, y};
    shown.flags = flags;
    shown.items = std::move(*items);

    // A chooser answers at once, as a user who picks while the menu is up; without one the
    // menu stays open for a later choice and this call returns, so no test waits on it.
    const platform::testing::PopupMenuChooser chooser = services.popupMenus.Chooser();
    const platform::testing::PopupMenu forChooser = shown;
    services.popupMenus.Show(std::move(shown));
    // The desktop shows the menu through the owner's icon; the choice comes back from it.
    const bool published = platform::detail::PublishTrayMenu(forChooser);
    if (!chooser) {
        if ((flags & TPM_RETURNCMD) != 0) {
            return published ? static_cast<BOOL>(platform::detail::WaitForTrayMenuChoice(owner))
                             : 0;
        }
        return TRUE;
    }
    const UINT wanted = chooser(forChooser);
    const auto choice = wanted != 0 ? services.popupMenus.Choose(wanted) : std::nullopt;
    if (!choice) {
        services.popupMenus.Dismiss();
        return (flags & TPM_RETURNCMD) != 0 ? 0 : TRUE;
    }
    if ((flags & TPM_NONOTIFY) == 0 && (flags & TPM_RETURNCMD) == 0) {
        PostMessageW(owner, WM_COMMAND, MAKEWPARAM(wanted, 0), 0);
    }
    return (flags & TPM_RETURNCMD) != 0 ? static_cast<BOOL>(wanted) : TRUE;
}
