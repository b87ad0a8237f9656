// Window classes and the life of windows.
#include <windows.h>

#include "../core/thread_queue.h"
#include "window_errors.h"
#include "window_services.h"

namespace {

using platform::detail::Services;
using platform::detail::WindowRecord;

// Windows end with their thread: armed by a thread's first window, it removes whatever
// windows the thread still has when the thread ends. Their procedures are not called, as
// the code behind them may be gone by then.
class ThreadWindowsReaper {
public:
    ~ThreadWindowsReaper() {
        if (threadId_ == 0) {
            return;
        }
        auto& services = Services();
        for (HWND window : services.windows.WindowsOfThread(threadId_)) {
            services.windows.Remove(window);
            services.notificationArea.RemoveIconsOf(window);
            services.pointer.Forget(window);
        }
    }
    void Arm() { threadId_ = GetCurrentThreadId(); }

private:
    DWORD threadId_ = 0;
};

thread_local ThreadWindowsReaper reaper;

LRESULT CallProcedure(const WindowRecord& record, UINT message, WPARAM wParam, LPARAM lParam) {
    return record.procedure(record.handle, message, wParam, lParam);
}

}  // namespace

extern "C" ATOM RegisterClassW(const WNDCLASSW* windowClass) {
    if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr ||
        windowClass->lpszClassName == nullptr || IS_INTRESOURCE(windowClass->lpszClassName) ||
        windowClass->lpszClassName[0] == L'\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (windowClass->cbClsExtra != 0 || windowClass->cbWndExtra != 0 ||
        windowClass->lpszMenuName != nullptr) {
        SetLastError(platform::detail::kErrorNotSupported);
        return 0;
    }
    platform::detail::WindowClass entry;
    entry.name = windowClass->lpszClassName;
    entry.instance = windowClass->hInstance;
    entry.style = windowClass->style;
    entry.procedure = windowClass->lpfnWndProc;
    entry.icon = windowClass->hIcon;
    entry.cursor = windowClass->hCursor;
    entry.background = windowClass->hbrBackground;
    const ATOM atom = Services().classes.Register(std::move(entry));
    if (atom == 0) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    }
    return atom;
}

extern "C" BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
    if (className == nullptr || IS_INTRESOURCE(className)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto& services = Services();
    if (services.windows.AnyOfClass(className, instance)) {
        SetLastError(platform::detail::kErrorClassHasWindows);
        return FALSE;
    }
    if (!services.classes.Unregister(className, instance)) {
        SetLastError(platform::detail::kErrorClassDoesNotExist);
        return FALSE;
    }
    return TRUE;
}

extern "C" HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                                int x, int y, int width, int height, HWND parent, HMENU menu,
                                HINSTANCE instance, LPVOID param) {
    if (className == nullptr || IS_INTRESOURCE(className) || parent != nullptr || menu != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto& services = Services();
    const auto windowClass = services.classes.Find(className, instance);
    if (!windowClass) {
        SetLastError(platform::detail::kErrorCannotFindWindowClass);
        return nullptr;
    }
    platform::detail::EnsureCurrentThreadQueue();
    reaper.Arm();

    WindowRecord record;
    record.ownerThread = GetCurrentThreadId();
    record.procedure = windowClass->procedure;
    record.className = windowClass->name;
    record.classInstance = windowClass->instance;
    record.title = windowName != nullptr ? windowName : L"";
    record.style = style;
    record.exStyle = exStyle;
    record.handle = services.windows.Add(record);

    CREATESTRUCTW create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.cy = height;
    create.cx = width;
    create.y = y;
    create.x = x;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    const auto createParam = reinterpret_cast<LPARAM>(&create);
    if (CallProcedure(record, WM_NCCREATE, 0, createParam) == FALSE) {
        services.windows.Remove(record.handle);
        return nullptr;
    }
    if (CallProcedure(record, WM_CREATE, 0, createParam) == -1) {
        DestroyWindow(record.handle);
        return nullptr;
    }
    return record.handle;
}

extern "C" BOOL DestroyWindow(HWND window) {
    auto& services = Services();
    const auto record = services.windows.Find(window);
    if (!record) {
        SetLastError(platform::detail::kErrorInvalidWindowHandle);
        return FALSE;
    }
    if (record->ownerThread != GetCurrentThreadId()) {
        SetLastError(platform::detail::kErrorAccessDenied);
        return FALSE;
    }
    CallProcedure(*record, WM_DESTROY, 0, 0);
    CallProcedure(*record, WM_NCDESTROY, 0, 0);
    services.windows.Remove(window);
    services.notificationArea.RemoveIconsOf(window);
    services.pointer.Forget(window);
    return TRUE;
}

extern "C" BOOL IsWindow(HWND window) {
    return Services().windows.Find(window).has_value() ? TRUE : FALSE;
}
