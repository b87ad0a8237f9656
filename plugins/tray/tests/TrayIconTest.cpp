// The icon in the notification area: creation, tooltip, hiding and showing.
#include <gtest/gtest.h>

#include "TrayTest.h"

using platform::testing::NotificationIcons;

namespace {

// Every test here acts on the one tray object SharedTray keeps for the process, so a test may
// leave the icon hidden or retitled only in ways TrayTest::SetUp undoes: it shows the icon again
// and restores the first tooltip.
class TrayIconTest : public TrayTest {};

TEST_F(TrayIconTest, CreateIconAddsTheIconWithItsTooltipAndImage) {
    // The icon itself is created once by SharedTray; this test only reads what the shell was
    // given.
    const auto icon = SharedTray::Icon();
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(NotificationIcons().size(), 1u);
    EXPECT_EQ(icon->tooltip, SharedTray::CreateTip());  // 64 characters are accepted
    EXPECT_TRUE(icon->visible);
    // Mouse notifications from the shell reach the hidden window as WM_USER messages, which is how
    // clicks become events.
    EXPECT_EQ(icon->callbackMessage, static_cast<UINT>(WM_USER));
    ASSERT_TRUE(icon->image.has_value());
    EXPECT_EQ(icon->image->width, 16);  // the file's own size
    EXPECT_EQ(icon->image->height, 16);
}

TEST_F(TrayIconTest, SecondCreateIconOnTheSameObjectFailsAndChangesNothing) {
    const auto before = SharedTray::Icon();
    // CreateIcon answers 0 for an object that already has an icon, and the tooltip passed here
    // must not reach the shell.
    EXPECT_EQ(Calls().CreateIcon(SharedTray::IconFile(), L"another tooltip"), 0);
    const auto after = SharedTray::Icon();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(NotificationIcons().size(), 1u);
    EXPECT_EQ(after->tooltip, before->tooltip);
}

TEST_F(TrayIconTest, HideTwiceThenShowBringsTheIconBackOnce) {
    EXPECT_EQ(Calls().HideIcon(), 1);
    EXPECT_FALSE(SharedTray::Icon().has_value());
    // HideIcon on a hidden icon still answers 1, and so does ShowIcon on a visible one.
    EXPECT_EQ(Calls().HideIcon(), 1);
    EXPECT_FALSE(SharedTray::Icon().has_value());
    EXPECT_EQ(Calls().ShowIcon(), 1);
    EXPECT_TRUE(SharedTray::Icon().has_value());
    EXPECT_EQ(Calls().ShowIcon(), 1);  // already visible: nothing to do
    EXPECT_EQ(NotificationIcons().size(), 1u);
    EXPECT_EQ(SharedTray::Icon()->tooltip, SharedTray::CreateTip());
}

TEST_F(TrayIconTest, ReshowIconMakesAHiddenOrVisibleIconVisible) {
    EXPECT_EQ(Calls().HideIcon(), 1);
    EXPECT_EQ(Calls().ReshowIcon(), 1);
    EXPECT_TRUE(SharedTray::Icon().has_value());
    EXPECT_EQ(Calls().ReshowIcon(), 1);
    EXPECT_TRUE(SharedTray::Icon().has_value());
    EXPECT_EQ(NotificationIcons().size(), 1u);
}

TEST_F(TrayIconTest, TooltipSetWhileHiddenIsShownByShowIcon) {
    EXPECT_EQ(Calls().HideIcon(), 1);
    // The shell has no icon to change, but the object keeps the text.
    EXPECT_EQ(Calls().SetTipText(L"Mouse disconnected"), 0);
    EXPECT_EQ(Calls().ShowIcon(), 1);
    ASSERT_TRUE(SharedTray::Icon().has_value());
    EXPECT_EQ(SharedTray::Icon()->tooltip, L"Mouse disconnected");
}

TEST_F(TrayIconTest, SetTipTextCutsTextsBeyondTheTooltipField) {
    struct Case {
        size_t length;
        size_t shown;
    };
    // The shown text is cut at 127 characters, so 128 and 1000 characters give the same tooltip; 0
    // gives an empty one and still answers 1.
    for (const Case& c : {Case{0, 0}, Case{127, 127}, Case{128, 127}, Case{1000, 127}}) {
        std::wstring text;
        for (size_t i = 0; i < c.length; ++i) {
            // Cycling through a to z makes a cut at the wrong place show as a differing last
            // character.
            text += static_cast<wchar_t>(L'a' + i % 26);
        }
        EXPECT_EQ(Calls().SetTipText(text), 1) << c.length;
        ASSERT_TRUE(SharedTray::Icon().has_value());
        EXPECT_EQ(SharedTray::Icon()->tooltip, text.substr(0, c.shown)) << c.length;
    }
}

TEST_F(TrayIconTest, SetIconShowsAPredefinedIconAndKeepsItAcrossReshow) {
    EXPECT_EQ(Calls().SetIcon(IDI_WARNING), 1);
    auto icon = SharedTray::Icon();
    ASSERT_TRUE(icon.has_value() && icon->image.has_value());
    // ReshowIcon must keep this predefined image and not fall back to the icon file.
    EXPECT_EQ(icon->image->predefinedId, 32515);

    EXPECT_EQ(Calls().ReshowIcon(), 1);
    icon = SharedTray::Icon();
    ASSERT_TRUE(icon.has_value() && icon->image.has_value());
    EXPECT_EQ(icon->image->predefinedId, 32515);
}

TEST_F(TrayIconTest, SetIconWhileHiddenReportsTheShellsFailure) {
    EXPECT_EQ(Calls().HideIcon(), 1);
    // The shell refuses the change while hidden, so this answers 0, but the object keeps the new
    // icon and ShowIcon brings it back.
    EXPECT_EQ(Calls().SetIcon(IDI_INFORMATION), 0);
    EXPECT_EQ(Calls().ShowIcon(), 1);
    const auto icon = SharedTray::Icon();
    ASSERT_TRUE(icon.has_value() && icon->image.has_value());
    EXPECT_EQ(icon->image->predefinedId, 32516);
}

// Not a TrayTest: the objects registered here are new ones, so the shared tray is left untouched.
TEST(TrayRegisterTest, AcceptsOnlyVersionsWithTheSameUpperBits) {
    TrayHost& host = SharedTray::Host();
    struct Case {
        InterfaceVersion version;
        bool accepted;
    };
    // Only versions matching 0x010000xx are accepted: 0x010000FF passes, while 0x01000101 differs
    // in bit 8 and is refused.
    for (const Case& c : {Case{0x01000001, true}, Case{0x01000000, true}, Case{0x010000FF, true},
                          Case{0x01000101, false}, Case{0x02000001, false}, Case{0, false}}) {
        // Registering needs no object, so the calls are made with a null tray.
        ZNSTray* tray = TrayCalls(host, nullptr).Register(c.version);
        EXPECT_EQ(tray != nullptr, c.accepted) << std::hex << c.version;
        if (tray != nullptr) {
            // A new object has no icon: the icon operations that need one fail.
            TrayCalls calls(host, tray);
            EXPECT_EQ(calls.SetTipText(L"x"), 0);
            EXPECT_EQ(calls.RemoveIcon(), 0);
            EXPECT_EQ(calls.Release(), 0);
        }
    }
}

}  // namespace
