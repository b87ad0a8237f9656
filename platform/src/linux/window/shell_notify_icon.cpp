// The shell's side of notification icons.
#include <windows.h>

#include "window_errors.h"
#include "window_services.h"

extern "C" BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data) {
    auto& services = platform::detail::Services();
    if (data == nullptr || data->cbSize != sizeof(NOTIFYICONDATAW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsWindow(data->hWnd)) {
        SetLastError(platform::detail::kErrorInvalidWindowHandle);
        return FALSE;
    }
    std::optional<platform::testing::IconImage> image;
    if ((data->uFlags & NIF_ICON) != 0 && data->hIcon != nullptr && message != NIM_DELETE) {
        image = services.icons.Describe(data->hIcon);
        if (!image) {
            SetLastError(platform::detail::kErrorInvalidIconHandle);
            return FALSE;
        }
    }
    if (!services.notificationArea.Apply(message, *data, image)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
