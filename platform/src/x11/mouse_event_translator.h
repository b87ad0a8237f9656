// Turns X pointer button events into the low-level mouse events Windows would report.
#pragma once

#include <windows.h>

#include <optional>

namespace platform::x11 {

struct MouseHookEvent {
    WPARAM message = 0;  // WM_[LRM]BUTTON(DOWN|UP) or WM_MOUSEWHEEL
    MSLLHOOKSTRUCT event{};
};

// X buttons 1 to 3 are left, middle and right; a press of 4 or 5 is one wheel notch away
// from or towards the user (their releases carry nothing). Empty for other buttons and for
// the wheel releases. position is the pointer in root-window (screen) coordinates.
std::optional<MouseHookEvent> TranslateButton(unsigned button, bool press, POINT position,
                                              DWORD time);

}  // namespace platform::x11
