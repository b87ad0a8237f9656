// The life of a tray object and its icon from a fresh process: the window class is
// registered by the first CreateIcon that gets that far, and stays for the whole process.
#include <gtest/gtest.h>
#include <platform/testing/tray.h>

#include <memory>

#include "EventLog.h"
#include "TrayCalls.h"

using platform::testing::NotificationIcons;

namespace {

const std::wstring kIconFile = TRAY_ICON_PATH;

class TrayLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ctest runs every test in a process of its own; run together, only the first can.
        static bool processUsed = false;
        if (processUsed) {
            GTEST_SKIP() << "needs a fresh process: run it alone (--gtest_filter)";
        }
        processUsed = true;
        host_ = std::make_unique<TrayHost>();
        ASSERT_NE(host_->Register(), nullptr);
    }

    ZNSTray* NewTray() { return TrayCalls(*host_, nullptr).Register(0x01000001); }
    TrayCalls Calls(ZNSTray* tray) { return TrayCalls(*host_, tray); }

    std::unique_ptr<TrayHost> host_;
};

TEST_F(TrayLifecycleTest, IconIsCreatedOncePerProcessAndRemovedForGood) {
    ZNSTray* first = NewTray();
    ZNSTray* second = NewTray();
    ASSERT_TRUE(first != nullptr && second != nullptr);

    // Refused before anything is registered, so the next attempt can still succeed.
    EXPECT_EQ(Calls(first).CreateIcon(kIconFile, std::wstring(65, L't')), 0);
    EXPECT_TRUE(NotificationIcons().empty());
    EXPECT_EQ(Calls(first).CreateIcon(kIconFile, std::wstring(64, L't')), 1);
    ASSERT_EQ(NotificationIcons().size(), 1u);
    const HWND window = NotificationIcons().front().window;

    // The class is taken now, for every object of the process.
    EXPECT_EQ(Calls(second).CreateIcon(kIconFile, L"second"), 0);
    EXPECT_EQ(NotificationIcons().size(), 1u);

    EXPECT_EQ(Calls(first).RemoveIcon(), 1);
    EXPECT_TRUE(NotificationIcons().empty());
    EXPECT_TRUE(IsWindow(window));  // the hidden window stays
    EXPECT_EQ(Calls(first).RemoveIcon(), 0);
    EXPECT_EQ(Calls(first).SetTipText(L"gone"), 0);
    EXPECT_EQ(Calls(first).SetIcon(IDI_APPLICATION), 0);
    EXPECT_EQ(Calls(first).HideIcon(), 1);
    EXPECT_EQ(Calls(first).ShowIcon(), 1);
    EXPECT_EQ(Calls(first).ReshowIcon(), 1);
    EXPECT_TRUE(NotificationIcons().empty());
    EXPECT_EQ(Calls(first).CreateIcon(kIconFile, L"again"), 0);
    EXPECT_TRUE(NotificationIcons().empty());

    EXPECT_EQ(Calls(first).Release(), 0);
    EXPECT_EQ(Calls(second).Release(), 0);
}

TEST_F(TrayLifecycleTest, ReleaseTakesTheIconOutOfTheArea) {
    ZNSTray* tray = NewTray();
    ASSERT_NE(tray, nullptr);
    ASSERT_EQ(Calls(tray).CreateIcon(kIconFile, L"tip"), 1);
    ASSERT_EQ(NotificationIcons().size(), 1u);
    const HWND window = NotificationIcons().front().window;
    const UINT id = NotificationIcons().front().id;
    EXPECT_EQ(Calls(tray).Release(), 0);
    EXPECT_TRUE(NotificationIcons().empty());
    // Nothing to click any more, and the window outlives the object harmlessly.
    EXPECT_FALSE(
        platform::testing::ClickNotificationIcon(window, id, platform::testing::MouseButton::Left));
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(TrayLifecycleTest, IconFileThatDoesNotLoadUsesUpTheProcessesOneChance) {
    ZNSTray* tray = NewTray();
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(Calls(tray).CreateIcon(L"/nonexistent/tray.ico", L"tip"), 0);
    EXPECT_TRUE(NotificationIcons().empty());
    // The class and window made before the failing step stay behind.
    EXPECT_EQ(Calls(tray).CreateIcon(kIconFile, L"tip"), 0);
    EXPECT_TRUE(NotificationIcons().empty());
    EXPECT_EQ(Calls(tray).Release(), 0);
}

TEST_F(TrayLifecycleTest, BeforeAnyLanguageEveryTextIsNotFound) {
    ZNSTray* tray = NewTray();
    ASSERT_NE(tray, nullptr);
    ASSERT_EQ(Calls(tray).CreateIcon(kIconFile, L"tip"), 1);
    EXPECT_EQ(Calls(tray).SetEventCallback(&EventLog::Record), 1);
    const auto icon = NotificationIcons().front();
    const unsigned shown = platform::testing::PopupMenuCount();
    ASSERT_TRUE(platform::testing::ClickNotificationIcon(icon.window, icon.id,
                                                         platform::testing::MouseButton::Right));
    ASSERT_TRUE(platform::testing::WaitForPopupMenu(shown, 30000));
    const auto menu = platform::testing::LastPopupMenu();
    ASSERT_TRUE(menu.has_value());
    ASSERT_EQ(menu->items.size(), 2u);
    EXPECT_EQ(menu->items[0].text, L"Not found");
    ASSERT_EQ(menu->items[0].submenu.size(), 2u);
    for (const auto& item : menu->items[0].submenu) {
        EXPECT_EQ(item.text, L"Not found");
        EXPECT_FALSE(item.checked);  // language 0
    }
    EXPECT_EQ(menu->items[1].text, L"Not found");
    EXPECT_EQ(menu->items[1].command, 2u);
    platform::testing::DismissPopupMenu();
    EXPECT_EQ(Calls(tray).Release(), 0);
}

}  // namespace
