// The editor's process-wide values: the link with the host, set before or at start-up, then
// only read. All are used on the GUI thread only.
#pragma once

#include <windows.h>

#include <cstdint>

// The registered message "{E4488770-48CC-4d29-9965-5BD43B75EE23}": posted to the host
// after every change, sent by the host to switch the language. Registered during static
// initialisation.
extern const UINT hostNotifyMessage;

// The host thread that receives the change notifications; 0 when none was named.
extern int hostThreadId;

// Windows language id (LCID) to start with; 0 when none was named.
extern uint16_t startLanguage;
