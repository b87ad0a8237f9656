// Test interface: input as a person makes it, through the same chains as system input.
#include "platform/testing/input.h"

#include "platform/input_source.h"
#include "../core/timeouts.h"

namespace platform::testing {

bool InjectKey(DWORD vkCode, DWORD scanCode, bool up, bool extended, bool alt) {
    KBDLLHOOKSTRUCT event{};
    event.vkCode = vkCode;
    event.scanCode = scanCode;
    event.flags =
        (extended ? LLKHF_EXTENDED : 0u) | (alt ? LLKHF_ALTDOWN : 0u) | (up ? LLKHF_UP : 0u);
    event.time = detail::TickCount();
    const WPARAM message = alt ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
    return DispatchKeyboardEvent(message, event);
}

bool InjectMouse(UINT message, LONG x, LONG y) {
    MSLLHOOKSTRUCT event{};
    event.pt = POINT{x, y};
    event.time = detail::TickCount();
    return DispatchMouseEvent(message, event);
}

}  // namespace platform::testing
