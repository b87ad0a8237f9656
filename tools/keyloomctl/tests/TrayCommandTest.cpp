// tray: the icon and its menu as a person sees and uses them, through the platform's
// simulated notification area.
#include "InProcess.h"
#include "RunningTool.h"

#include <platform/testing/tray.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace keyloomctl_test {
namespace {

using ::testing::HasSubstr;
namespace area = platform::testing;

// The unique ID the tray prints for the simulated mouse. The Baseline bytes 0x11 to 0x66, least
// significant first, read as this value. The profile folder is named by its decimal form.
constexpr uint64_t kUniqueId = 0x665544332211ull;
constexpr UINT kDeviceCommand = 256;
constexpr UINT kChineseCommand = 16;
constexpr UINT kEnglishCommand = 17;
constexpr UINT kExitCommand = 2;

// Polls the simulated notification area every 10 ms for up to 20 s, and returns the first icon
// found.
std::optional<area::NotificationIcon> WaitForIcon() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        const auto icons = area::NotificationIcons();
        if (!icons.empty()) {
            return icons.front();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

// Right-clicks the icon and returns the menu that opens.
std::optional<area::PopupMenu> OpenMenu(const area::NotificationIcon& icon) {
    // The count taken before the click lets WaitForPopupMenu wait for a new menu, not one opened
    // earlier.
    const unsigned before = area::PopupMenuCount();
    if (!area::ClickNotificationIcon(icon.window, icon.id, area::MouseButton::Right) ||
        !area::WaitForPopupMenu(before, 20000)) {
        return std::nullopt;
    }
    return area::LastPopupMenu();
}

// Searches depth first through submenus and matches string items only.
const area::MenuItem* FindCommand(const std::vector<area::MenuItem>& items, UINT command) {
    for (const area::MenuItem& item : items) {
        if (item.kind == area::MenuItem::Kind::String && item.command == command) {
            return &item;
        }
        if (const area::MenuItem* inner = FindCommand(item.submenu, command)) {
            return inner;
        }
    }
    return nullptr;
}

TEST(KeyloomctlTray, ShowsTheMiceAndLanguagesAndAnswersTheMenu) {
    TempFolder data;
    // setenv changes this whole process's environment, so the in-process runs below use the
    // private folder.
    setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
    const std::string profile = "{\n   \"CurrentProfile\" : 0,\n   \"ProfileSet\" : []\n}\n";
    {
        InProcessRun store(
            {"store", "write", "profile", "--folder", std::to_string(kUniqueId), "profile.json"});
        store.Write(profile);
        store.CloseInput();
        ASSERT_EQ(store.Finish(), 0) << store.Err();
    }

    // /bin/true stands in for the editor, so a left click starts a program that exits 0 at once.
    InProcessRun tray({"tray", "--simulate", "--language", "en", "--editor", "/bin/true"});
    const std::optional<area::NotificationIcon> icon = WaitForIcon();
    ASSERT_TRUE(icon.has_value()) << tray.Err();
    // Output is checked only after "tray ready", so the device and language lines are already
    // there.
    ASSERT_TRUE(tray.WaitForOutput("tray ready\n", 20000)) << tray.Err();
    EXPECT_EQ(icon->tooltip, L"keyloom");
    EXPECT_THAT(tray.Out(), HasSubstr("device sim:rx4820 RX-4820 0x665544332211\n"));
    EXPECT_THAT(tray.Out(), HasSubstr("language file en-US.ini en\n"));
    EXPECT_THAT(tray.Out(), HasSubstr("language file zh-CN.ini zh\n"));

    std::optional<area::PopupMenu> menu = OpenMenu(*icon);
    ASSERT_TRUE(menu.has_value());
    ASSERT_GE(menu->items.size(), 4u);
    EXPECT_EQ(menu->items[0].command, kDeviceCommand);
    // The item joins the model name and the decimal unique ID with a fullwidth colon.
    EXPECT_EQ(menu->items[0].text, L"RX-4820\uFF1A" + std::to_wstring(kUniqueId));
    EXPECT_EQ(menu->items[1].kind, area::MenuItem::Kind::Separator);
    const area::MenuItem* english = FindCommand(menu->items, kEnglishCommand);
    ASSERT_NE(english, nullptr);
    EXPECT_TRUE(english->checked);
    EXPECT_FALSE(FindCommand(menu->items, kChineseCommand)->checked);

    // Choosing the mouse prints the profile stored for it.
    ASSERT_TRUE(area::ChoosePopupMenuItem(kDeviceCommand));
    // The tray prints the stored profile verbatim after the device line.
    ASSERT_TRUE(
        tray.WaitForOutput("device chosen sim:rx4820 0x665544332211\n" + profile, 20000))
        << tray.Out() << tray.Err();

    // Choosing a language reports it; the next menu carries the new check mark.
    menu = OpenMenu(*icon);
    ASSERT_TRUE(menu.has_value());
    ASSERT_TRUE(area::ChoosePopupMenuItem(kChineseCommand));
    ASSERT_TRUE(tray.WaitForOutput("language zh\n", 20000)) << tray.Out();
    // A fresh menu is needed to see the check mark move to Chinese.
    menu = OpenMenu(*icon);
    ASSERT_TRUE(menu.has_value());
    EXPECT_TRUE(FindCommand(menu->items, kChineseCommand)->checked);
    // Closes the open menu before the left click.
    ASSERT_TRUE(area::DismissPopupMenu());

    // A click starts the editor (here a stand-in that ends at once).
    ASSERT_TRUE(area::ClickNotificationIcon(icon->window, icon->id, area::MouseButton::Left));
    ASSERT_TRUE(tray.WaitForOutput("editor started (pid ", 20000)) << tray.Out() << tray.Err();
    ASSERT_TRUE(tray.WaitForOutput("editor ended (exit code 0)\n", 20000)) << tray.Out();
    // The editor's macro folder was made for it.
    EXPECT_EQ(RunTool({"store", "list", "--folder", "zns"}, "", {{"XDG_DATA_HOME", data.Path()}})
                  .exitCode,
              0);

    menu = OpenMenu(*icon);
    ASSERT_TRUE(menu.has_value());
    ASSERT_TRUE(area::ChoosePopupMenuItem(kExitCommand));
    // The Exit command ends the tray with 0 and removes its icon.
    EXPECT_EQ(tray.Finish(), 0) << tray.Err();
    EXPECT_THAT(tray.Out(), HasSubstr("exit\n"));
    EXPECT_TRUE(area::NotificationIcons().empty());
}

}  // namespace
}  // namespace keyloomctl_test
