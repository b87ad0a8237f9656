// The system-wide keyboard and mouse hooks of a recording. They run on the GUI thread that
// installed them, inside its message pump, and hand every key and button event to the main
// window; no event is ever swallowed.
#pragma once

#include <windows.h>

// Installs both hooks on the calling thread and starts a new recording's state: the first
// event gets no pause before it, and no key counts as held. False, with no hook left
// installed, when either hook cannot be installed.
bool installRecordHooks();

// Removes both hooks (keyboard first); nothing happens when none are installed.
void removeRecordHooks();

LRESULT CALLBACK keyboardHookProc(int code, WPARAM message, LPARAM event);
LRESULT CALLBACK mouseHookProc(int code, WPARAM message, LPARAM event);
