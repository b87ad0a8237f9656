// The cursor position and the foreground window.
#include <windows.h>

#include "window_errors.h"
#include "window_services.h"

// A null pointer fails with ERROR_INVALID_PARAMETER; otherwise the stored cursor point is copied
// out.
extern "C" BOOL GetCursorPos(LPPOINT point) {
    if (point == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *point = platform::detail::Services().pointer.Cursor();
    return TRUE;
}

// Only a window that IsWindow accepts becomes foreground, and the change is just recorded in the
// pointer state.
extern "C" BOOL SetForegroundWindow(HWND window) {
    if (!IsWindow(window)) {
        SetLastError(platform::detail::kErrorInvalidWindowHandle);
        return FALSE;
    }
    platform::detail::Services().pointer.SetForeground(window);
    return TRUE;
}

extern "C" HWND GetForegroundWindow() {
    return platform::detail::Services().pointer.Foreground();
}
