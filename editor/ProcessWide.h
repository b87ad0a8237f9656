// The editor's process-wide values, all in one place: the link with the host (set before
// or at start-up, then only read) and what the recording hooks, which get no context
// argument, need to reach the window. All are used on the GUI thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>

#include "HookHandle.h"

class MainWindow;

// The registered message "{E4488770-48CC-4d29-9965-5BD43B75EE23}": posted to the host
// after every change, sent by the host to switch the language. Registered during static
// initialisation.
extern const UINT hostNotifyMessage;

// The host thread that receives the change notifications; 0 when none was named.
extern int hostThreadId;

// Windows language id (LCID) to start with; 0 when none was named.
extern uint16_t startLanguage;

// The one main window, or null before it exists and after it is gone.
extern MainWindow* mainWindowInstance;

// Whether the pointer was last over the record button, so that the click stopping a
// recording is not recorded.
extern bool recordButtonHovered;

// Recording's hooks and the state of the running recording (the hook procedures get no
// context argument). The main window removes the hooks before it goes, so neither handle
// outlives the window.
extern HookHandle keyboardHook;
extern HookHandle mouseHook;
// Both hooks were installed by the last successful start.
extern bool recordHooksActive;
// No down event has ended the first pause of this recording yet.
extern bool firstEvent;
// Time of day in ms of the last recorded event, or of the start.
extern int lastEventTime;
// Scan code to extended flag of every key that went down and has not come up: a key-down
// found here is an auto-repeat.
extern std::map<uint32_t, uint32_t> pressedKeys;
