// The shell's side of notification icons.
#include <windows.h>

#include "status_notifier/tray_items.h"
#include "window_errors.h"
#include "window_services.h"

extern "C" BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data) {
    auto& services = platform::detail::Services();
    // The checks come in order: null data or a wrong cbSize, then an unknown window, then an icon
    // handle that services.icons cannot describe. Each fails with its own last error before
    // anything changes.
    if (data == nullptr || data->cbSize != sizeof(NOTIFYICONDATAW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsWindow(data->hWnd)) {
        SetLastError(platform::detail::kErrorInvalidWindowHandle);
        return FALSE;
    }
    std::optional<platform::testing::IconImage> image;
    // An image is needed only when NIF_ICON is set with a non-null hIcon on an add or modify. With
    // a null hIcon, Update sets the icon's image to empty.
    if ((data->uFlags & NIF_ICON) != 0 && data->hIcon != nullptr && message != NIM_DELETE) {
        image = services.icons.Describe(data->hIcon);
        if (!image) {
            SetLastError(platform::detail::kErrorInvalidIconHandle);
            return FALSE;
        }
    }
    // The notification area changes first. A duplicate add, an unknown icon for modify or delete,
    // or any other message all fail here.
    if (!services.notificationArea.Apply(message, *data, image)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The desktop's side: a StatusNotifierItem on the session bus for every icon.
    switch (message) {
        case NIM_ADD: {
            // The icon is read back after Apply, so the bus item gets the stored fields, its
            // position included.
            const auto icon = services.notificationArea.Find(data->hWnd, data->uID);
            const auto busName = icon ? platform::detail::AddTrayItem(*icon) : std::nullopt;
            if (!busName) {
                // No session bus: as Windows without a notification area.
                NOTIFYICONDATAW undo = *data;
                // This takes back the icon that Apply just added, so a failed add leaves the area
                // as it was.
                undo.uFlags = 0;
                services.notificationArea.Apply(NIM_DELETE, undo, std::nullopt);
                SetLastError(platform::detail::kErrorTimeout);
                return FALSE;
            }
            services.notificationArea.SetBusName(data->hWnd, data->uID, *busName);
            break;
        }
        case NIM_MODIFY:
            // Find returns a copy, so UpdateTrayItem works on it without the area's lock held.
            if (const auto icon = services.notificationArea.Find(data->hWnd, data->uID)) {
                platform::detail::UpdateTrayItem(*icon);
            }
            break;
        case NIM_DELETE:
            platform::detail::RemoveTrayItem(data->hWnd, data->uID);
            break;
        default:
            break;
    }
    return TRUE;
}
