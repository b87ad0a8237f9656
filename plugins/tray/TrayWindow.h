// The tray's hidden window: it receives the notification area's clicks and the menu's
// commands and turns them into events for the host.
#pragma once

#include <windows.h>

namespace tray {

class TrayWindow {
public:
    // Registers the window class; false when it fails, as it does once a class of the name
    // is registered, so the window can be created once per process.
    static bool RegisterWindowClass();
    // Creates the never-shown window on the calling thread, which must pump messages.
    static HWND Create();

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static void OnIconMessage(HWND window, UINT mouseMessage);
    static void OnCommand(unsigned command);
    static void OnLanguageChosen(unsigned languageId);
};

}  // namespace tray
