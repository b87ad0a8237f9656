// Internal: the simulated cursor position and the foreground window.
#pragma once

#include <windows.h>

#include <mutex>

namespace platform::detail {

class PointerAndFocus {
public:
    POINT Cursor() const;
    void MoveCursor(POINT point);
    HWND Foreground() const;
    void SetForeground(HWND window);
    // Forgets the window as foreground when it goes.
    void Forget(HWND window);

private:
    mutable std::mutex mutex_;
    POINT cursor_{};
    HWND foreground_ = nullptr;
};

}  // namespace platform::detail
