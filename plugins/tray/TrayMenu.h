// The menu a right click on the icon opens, built anew from the state of the moment: the
// host's devices, a separator, the language submenu and the exit item.
#pragma once

#include <windows.h>

namespace tray {

class TrayMenu {
public:
    // Shows the menu at the cursor for the tray's hidden window, which receives the choice
    // as WM_COMMAND.
    static void Show(HWND owner);
};

}  // namespace tray
