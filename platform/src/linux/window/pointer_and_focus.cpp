/*
 * Keeps the simulated cursor point and foreground window under one mutex, and each accessor locks
 * only for its single read or write.
 */
#include "pointer_and_focus.h"

namespace platform::detail {

POINT PointerAndFocus::Cursor() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cursor_;
}

void PointerAndFocus::MoveCursor(POINT point) {
    std::lock_guard<std::mutex> lock(mutex_);
    cursor_ = point;
}

HWND PointerAndFocus::Foreground() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return foreground_;
}

void PointerAndFocus::SetForeground(HWND window) {
    std::lock_guard<std::mutex> lock(mutex_);
    foreground_ = window;
}

// Clears only when this window is the current foreground, so a window going away never wipes
// another window's focus.
void PointerAndFocus::Forget(HWND window) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (foreground_ == window) {
        foreground_ = nullptr;
    }
}

}  // namespace platform::detail
