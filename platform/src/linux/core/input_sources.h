// Internal: how the hook chains tell the system-wide input sources whether anyone listens.
#pragma once

namespace platform::detail {

// Defined by the X11 area: called (under no lock of the caller) whenever a low-level hook
// is installed or removed, with whether any keyboard or mouse hook remains in the process.
// A source starts feeding the chains when the first hook appears and may stop after the last.
void OnHookChainsChanged(bool keyboardHooks, bool mouseHooks);

}  // namespace platform::detail
