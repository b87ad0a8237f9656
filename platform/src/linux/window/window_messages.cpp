// Messages for windows: posted through the owner thread's queue or sent to its procedure.
#include <windows.h>

#include "../core/thread_queue.h"
#include "../core/timeouts.h"
#include "../core/window_dispatch.h"
#include "window_errors.h"
#include "window_services.h"

namespace platform::detail {
namespace {

// DispatchMessageW's work for a message that names a window.
LRESULT DispatchToWindow(const MSG& msg) {
    const auto record = Services().windows.Find(msg.hwnd);
    if (!record) {
        return 0;
    }
    return record->procedure(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

// Registered when the library loads, before any program code can dispatch.
const bool dispatcherRegistered = (SetWindowDispatcher(&DispatchToWindow), true);

}  // namespace
}  // namespace platform::detail

extern "C" LRESULT DefWindowProcW(HWND window, UINT message, WPARAM, LPARAM) {
    switch (message) {
        case WM_NCCREATE:
            return TRUE;
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        default:
            return 0;
    }
}

extern "C" BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == nullptr) {
        return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
    }
    auto& services = platform::detail::Services();
    const auto record = services.windows.Find(window);
    if (!record) {
        SetLastError(platform::detail::kErrorInvalidWindowHandle);
        return FALSE;
    }
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = platform::detail::TickCount();
    msg.pt = services.pointer.Cursor();
    switch (platform::detail::PostToLocalThread(record->ownerThread, msg)) {
        case platform::detail::LocalPost::Posted:
            return TRUE;
        case platform::detail::LocalPost::Full:
            SetLastError(ERROR_NOT_ENOUGH_QUOTA);
            return FALSE;
        case platform::detail::LocalPost::NoQueue:
            break;
    }
    SetLastError(platform::detail::kErrorInvalidWindowHandle);
    return FALSE;
}

extern "C" LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto record = platform::detail::Services().windows.Find(window);
    if (!record) {
        SetLastError(platform::detail::kErrorInvalidWindowHandle);
        return 0;
    }
    LRESULT result = 0;
    const bool delivered = platform::detail::RunOnThread(
        record->ownerThread, [&] { result = record->procedure(window, message, wParam, lParam); },
        INFINITE);
    if (!delivered) {
        SetLastError(platform::detail::kErrorInvalidWindowHandle);
    }
    return result;
}
