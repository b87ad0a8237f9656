// One tray per test process, as in a host: the window class can be registered once per
// process, so every test of a program shares the object and its icon, created before the
// first test. Each test starts from the same state (see TrayTest::SetUp).
#pragma once

#include <platform/testing/tray.h>

#include <optional>
#include <string>

#include "TrayHost.h"

class SharedTray {
public:
    static TrayHost& Host();
    static ZNSTray* Tray();
    // What the first CreateIcon of the process returned.
    static int CreateResult();
    // Where the icon sits; empty when it is not in the area.
    static std::optional<platform::testing::NotificationIcon> Icon();
    static HWND Window();
    static UINT IconId();

    // The icon file and the 64-character tooltip the icon was created with.
    static std::wstring IconFile();
    static std::wstring CreateTip();
};
