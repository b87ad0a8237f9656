// Where low-level input enters the hook chains: the X11 source and the test interface
// both deliver through these calls. Each blocks until the chain has decided.
#pragma once

#include <windows.h>

namespace platform {

// message is WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or WM_SYSKEYUP. Returns true when a hook
// swallowed the event.
bool DispatchKeyboardEvent(WPARAM message, const KBDLLHOOKSTRUCT& event);

// message is one of the WM_*BUTTON* / WM_MOUSEMOVE / WM_MOUSEWHEEL codes.
bool DispatchMouseEvent(WPARAM message, const MSLLHOOKSTRUCT& event);

// Whether any hook of that type is installed in this process.
bool HasHooks(int hookType);

}  // namespace platform
