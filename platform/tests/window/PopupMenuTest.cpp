// Popup menus: what TrackPopupMenu shows and how the test interface chooses from it.
#include <gtest/gtest.h>
#include <platform/testing/tray.h>
#include <windows.h>

#include <memory>

#include "RecordingWindow.h"
#include "platform/testing/message_thread.h"

using platform::testing::MenuItem;
using platform::testing::PopupMenu;

namespace {

class PopupMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Open menus and the chooser are process-wide state. Both are cleared before and after
        // each test so that no test inherits them from another.
        const std::string name = std::string("menu.") + info->name();
        windowClass_ = std::make_unique<RecordingWindow>(std::wstring(name.begin(), name.end()));
        thread_.Run([&] { window_ = windowClass_->Create(); });
        ASSERT_NE(window_, nullptr);
        platform::testing::DismissPopupMenu();
        platform::testing::SetPopupMenuChooser({});
    }
    void TearDown() override {
        platform::testing::SetPopupMenuChooser({});
        platform::testing::DismissPopupMenu();
        thread_.Run([&] { DestroyWindow(window_); });
    }

    // "Open" (10), a separator, "More" with "Checked" (11, checked) and "Off" (12, grayed).
    HMENU BuildMenu() {
        HMENU menu = CreatePopupMenu();
        HMENU more = CreatePopupMenu();
        EXPECT_TRUE(AppendMenuW(menu, MF_STRING, 10, L"Open"));
        EXPECT_TRUE(AppendMenuW(menu, MF_SEPARATOR, 0, nullptr));
        EXPECT_TRUE(AppendMenuW(more, MF_STRING | MF_CHECKED, 11, L"Checked"));
        EXPECT_TRUE(AppendMenuW(more, MF_STRING | MF_GRAYED, 12, L"Off"));
        // From here on the submenu belongs to menu, and destroying menu destroys it too, as
        // RefusesWhatAMenuCannotHold checks.
        EXPECT_TRUE(AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(more), L"More"));
        return menu;
    }
    // Shows the menu from the window's thread, as a window procedure would.
    BOOL Track(HMENU menu, UINT flags = 0) {
        BOOL result = FALSE;
        // Called on the window's thread with the position 30, 40 that
        // ShownMenuIsACopyThatOutlivesItsHandle checks.
        thread_.Run([&] { result = TrackPopupMenu(menu, flags, 30, 40, 0, window_, nullptr); });
        return result;
    }
    std::vector<WPARAM> Commands() {
        thread_.Run([] {});
        std::vector<WPARAM> commands;
        for (const auto& message : windowClass_->Received()) {
            if (message.message == WM_COMMAND) {
                // The whole wParam is kept; for a menu choice it is the command id.
                commands.push_back(message.wParam);
            }
        }
        return commands;
    }

    platform::testing::MessageThread thread_;
    std::unique_ptr<RecordingWindow> windowClass_;
    HWND window_ = nullptr;
};

TEST_F(PopupMenuTest, ShownMenuIsACopyThatOutlivesItsHandle) {
    HMENU menu = BuildMenu();
    // The count from before tracking is what WaitForPopupMenu is given to compare against.
    const unsigned before = platform::testing::PopupMenuCount();
    // With no chooser set, the call returns true and leaves the menu open for the test to act on.
    EXPECT_TRUE(Track(menu, TPM_RIGHTALIGN));
    EXPECT_TRUE(platform::testing::WaitForPopupMenu(before, 30000));
    EXPECT_TRUE(platform::testing::IsPopupMenuOpen());
    // The handle is destroyed while the menu is shown; the checks below read the recorded menu,
    // which must still hold all the items.
    ASSERT_TRUE(DestroyMenu(menu));

    const auto shown = platform::testing::LastPopupMenu();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->owner, window_);
    EXPECT_EQ(shown->position.x, 30);
    EXPECT_EQ(shown->position.y, 40);
    EXPECT_EQ(shown->flags, static_cast<UINT>(TPM_RIGHTALIGN));
    ASSERT_EQ(shown->items.size(), 3u);
    EXPECT_EQ(shown->items[0].kind, MenuItem::Kind::String);
    EXPECT_EQ(shown->items[0].command, 10u);
    EXPECT_EQ(shown->items[0].text, L"Open");
    EXPECT_EQ(shown->items[1].kind, MenuItem::Kind::Separator);
    EXPECT_EQ(shown->items[2].kind, MenuItem::Kind::Submenu);
    EXPECT_EQ(shown->items[2].text, L"More");
    ASSERT_EQ(shown->items[2].submenu.size(), 2u);
    EXPECT_TRUE(shown->items[2].submenu[0].checked);
    EXPECT_FALSE(shown->items[2].submenu[0].enabled == false);
    EXPECT_FALSE(shown->items[2].submenu[1].enabled);
    EXPECT_FALSE(shown->items[2].submenu[1].checked);
}

TEST_F(PopupMenuTest, ChoosingPostsTheCommandToTheOwnerOnce) {
    HMENU menu = BuildMenu();
    ASSERT_TRUE(Track(menu));
    // Commands inside the submenu can be chosen too. Choosing closes the menu, so a second choice
    // fails, and only one WM_COMMAND reaches the owner.
    EXPECT_TRUE(platform::testing::ChoosePopupMenuItem(11));  // from the submenu
    EXPECT_FALSE(platform::testing::IsPopupMenuOpen());
    EXPECT_FALSE(platform::testing::ChoosePopupMenuItem(10));  // closed now
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{11}));
    DestroyMenu(menu);
}

TEST_F(PopupMenuTest, OnlyEnabledStringItemsCanBeChosen) {
    HMENU menu = BuildMenu();
    ASSERT_TRUE(Track(menu));
    // Command 0 is what both the separator and the submenu item carry. Failed choices leave the
    // menu open.
    for (UINT command : {0u, 12u, 99u}) {  // separator/submenu, grayed, absent
        EXPECT_FALSE(platform::testing::ChoosePopupMenuItem(command)) << command;
    }
    EXPECT_TRUE(platform::testing::IsPopupMenuOpen());
    EXPECT_TRUE(platform::testing::DismissPopupMenu());
    // Dismissing works once; with the menu closed, a second dismiss fails.
    EXPECT_FALSE(platform::testing::DismissPopupMenu());
    EXPECT_TRUE(Commands().empty());
    DestroyMenu(menu);
}

TEST_F(PopupMenuTest, LaterChoiceOfAMenuThatReturnsItsCommandPostsNothing) {
    HMENU menu = BuildMenu();
    // With TPM_RETURNCMD and no chooser, the call gives 0 at once. A later choice still closes the
    // menu but posts nothing, since the command was meant to be the call's result.
    EXPECT_EQ(Track(menu, TPM_RETURNCMD), 0);  // nobody chose while it was shown
    EXPECT_TRUE(platform::testing::ChoosePopupMenuItem(10));
    EXPECT_FALSE(platform::testing::IsPopupMenuOpen());
    EXPECT_TRUE(Commands().empty());
    DestroyMenu(menu);
}

TEST_F(PopupMenuTest, ChooserAnswersWhileTheMenuIsShown) {
    HMENU menu = BuildMenu();
    std::vector<size_t> seenItems;
    platform::testing::SetPopupMenuChooser([&](const PopupMenu& shown) {
        seenItems.push_back(shown.items.size());
        // The chooser is called with the shown menu while Track runs, and answers command 10, so
        // Track ends with the menu closed.
        return 10u;
    });
    EXPECT_TRUE(Track(menu));
    EXPECT_FALSE(platform::testing::IsPopupMenuOpen());
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{10}));

    // With TPM_RETURNCMD the command is the result and nothing is posted.
    EXPECT_EQ(Track(menu, TPM_RETURNCMD), 10);
    // Still only the command from the first Track: the returned command was not posted.
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{10}));

    platform::testing::SetPopupMenuChooser([](const PopupMenu&) { return 12u; });  // grayed
    // A grayed answer counts as no choice: the result is 0, yet the menu is closed all the same.
    // seenItems holds two entries because this chooser records nothing.
    EXPECT_EQ(Track(menu, TPM_RETURNCMD), 0);
    EXPECT_FALSE(platform::testing::IsPopupMenuOpen());
    EXPECT_EQ(seenItems, (std::vector<size_t>{3, 3}));
    DestroyMenu(menu);
}

TEST_F(PopupMenuTest, RefusesWhatAMenuCannotHold) {
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    // A string item needs text, bitmap items are refused, and a menu cannot hold itself or the
    // same submenu twice.
    EXPECT_FALSE(AppendMenuW(menu, MF_STRING, 1, nullptr));
    EXPECT_FALSE(AppendMenuW(menu, MF_BITMAP, 1, L"x"));
    EXPECT_FALSE(AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), L"self"));
    EXPECT_TRUE(AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"sub"));
    EXPECT_FALSE(AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"twice"));
    EXPECT_FALSE(AppendMenuW(reinterpret_cast<HMENU>(0x999), MF_STRING, 1, L"x"));
    EXPECT_TRUE(DestroyMenu(menu));
    // sub was destroyed along with menu, so both handles are dead and tracking menu fails.
    EXPECT_FALSE(DestroyMenu(sub));  // went with its parent
    EXPECT_FALSE(DestroyMenu(menu));
    EXPECT_FALSE(Track(menu));
    HMENU live = CreatePopupMenu();
    // A live menu whose owner is no window cannot be tracked, and it stays live afterwards.
    EXPECT_FALSE(TrackPopupMenu(live, 0, 0, 0, 0, reinterpret_cast<HWND>(0x999), nullptr));
    EXPECT_TRUE(DestroyMenu(live));
}

TEST_F(PopupMenuTest, WaitingForAMenuThatNeverComesEnds) {
    const unsigned before = platform::testing::PopupMenuCount();
    // With nothing tracked, the wait ends false after its 20 ms.
    EXPECT_FALSE(platform::testing::WaitForPopupMenu(before, 20));
}

}  // namespace
