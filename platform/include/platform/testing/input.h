// Test interface: input as a person would make it, delivered through the hook chains.
#pragma once

#include <windows.h>

namespace platform::testing {

// Makes the injection below count as a source of input (process-wide, until turned off), so
// that low-level hooks install without a display, as headless tests need. Off, hooks fail
// to install where the system has no source of its own. Does nothing on Windows, whose
// hooks always install.
void EnableInjectedInput(bool enabled = true);

// Delivers a key event (key-up when up is set, WM_SYS* when alt is set). Returns true when
// a hook swallowed it.
bool InjectKey(DWORD vkCode, DWORD scanCode, bool up, bool extended = false, bool alt = false);

// Delivers a mouse event such as WM_LBUTTONDOWN at screen point (x, y).
bool InjectMouse(UINT message, LONG x = 0, LONG y = 0);

}  // namespace platform::testing
