// Removes the shared keyboard hook when the library leaves the process, so the system never
// calls a hook procedure whose code is gone.
#include <windows.h>

#include "HotKeyHook.h"

#if defined(_WIN32)

// C linkage: the run-time's entry point looks the name up undecorated.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_DETACH) {
        hotkey::RemoveHookAtUnload();
    }
    return TRUE;
}

#else

__attribute__((destructor)) static void RemoveHotKeyHookAtUnload() {
    hotkey::RemoveHookAtUnload();
}

#endif
