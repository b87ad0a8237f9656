// How Windows identifies a physical key: virtual-key code, set-1 scan code, extended flag.
#pragma once

#include <windows.h>

#include <optional>

namespace platform::x11 {

struct WindowsKey {
    DWORD vkCode = 0;
    DWORD scanCode = 0;
    bool extended = false;
};

// The Windows identity of the key with the given Linux evdev code (X keycode - 8 on every
// server using the evdev keycodes, which is all current ones). The mapping is positional,
// as the US layout reports it: the same physical key gives the same code whatever layout
// the X server has loaded. Keypad digit and '.' keys give their navigation codes
// (End, Down, ...) without the extended flag while Num Lock is off, as on Windows.
// Empty for keys Windows has no code for.
std::optional<WindowsKey> WindowsKeyFromEvdev(unsigned evdevCode, bool numLockOn);

}  // namespace platform::x11
