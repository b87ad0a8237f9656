// Base of the tests of the shared tray: a visible icon with its first tooltip, the event log
// as callback, an empty device list, no open menu.
#pragma once

#include <gtest/gtest.h>
#include <platform/testing/tray.h>

#include <string>
#include <vector>

#include "EventLog.h"
#include "SharedTray.h"
#include "TrayCalls.h"

class TrayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static TrayCalls Calls() { return TrayCalls(SharedTray::Host(), SharedTray::Tray()); }
    // Waits until everything posted to the host thread so far has been dispatched.
    static void Sync() {
        SharedTray::Host().Run([] {});
    }
    static bool Click(platform::testing::MouseButton button);
    // Right-clicks the icon and returns the menu it opened, still open for a choice. On
    // Windows the menu's modal loop holds the host thread until the menu closes: choose or
    // dismiss before calling the host again.
    static platform::testing::PopupMenu OpenMenu();
    // Opens the menu, dismisses it and returns what it showed.
    static platform::testing::PopupMenu ReadMenu();
    // Asks the host for a language, as its own event would.
    static void SwitchLanguage(unsigned languageId);

    // A menu in one line: "256:label | - | submenu{16:item* | 17:item} | 2:exit", where *
    // marks a check mark. UTF-8.
    static std::string Describe(const std::vector<platform::testing::MenuItem>& items);
    static std::string Utf8(const std::wstring& text);
};
