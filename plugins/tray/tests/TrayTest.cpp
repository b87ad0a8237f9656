#include "TrayTest.h"

#include "Utf8Conversion.h"

namespace {
constexpr DWORD kMenuTimeoutMs = 30000;
}

void TrayTest::SetUp() {
    ASSERT_EQ(SharedTray::CreateResult(), 1);
    ASSERT_NE(SharedTray::Window(), nullptr);
    // An open menu would hold the host thread and the calls below would never return; the chooser
    // is cleared so no item is picked automatically.
    platform::testing::DismissPopupMenu();
    platform::testing::SetPopupMenuChooser({});
    EventLog::Clear();
    TrayCalls calls = Calls();
    // Return values are ignored: a hidden icon makes SetTipText answer 0, but it keeps the text,
    // and ShowIcon runs first anyway.
    calls.ShowIcon();
    calls.SetTipText(SharedTray::CreateTip());
    calls.SetEventCallback(&EventLog::Record);
    // Drops devices an earlier test set, so menus begin with the language submenu.
    calls.SetDeviceList("[]");
}

void TrayTest::TearDown() {
    // An open menu holds the host thread in its loop on Windows: close it first.
    platform::testing::DismissPopupMenu();
    Sync();
    EventLog::Clear();
}

bool TrayTest::Click(platform::testing::MouseButton button) {
    return platform::testing::ClickNotificationIcon(SharedTray::Window(), SharedTray::IconId(),
                                                    button);
}

platform::testing::PopupMenu TrayTest::OpenMenu() {
    const unsigned shown = platform::testing::PopupMenuCount();
    EXPECT_TRUE(Click(platform::testing::MouseButton::Right));
    EXPECT_TRUE(platform::testing::WaitForPopupMenu(shown, kMenuTimeoutMs));
    // On a timeout an empty menu is returned, so callers fail on their comparisons instead of
    // reading a missing value.
    return platform::testing::LastPopupMenu().value_or(platform::testing::PopupMenu{});
}

platform::testing::PopupMenu TrayTest::ReadMenu() {
    const platform::testing::PopupMenu menu = OpenMenu();
    // Closing the menu frees the host thread for the next call.
    EXPECT_TRUE(platform::testing::DismissPopupMenu());
    return menu;
}

void TrayTest::SwitchLanguage(unsigned languageId) {
    EXPECT_EQ(Calls().OnHostEvent(0x01010101,
                                  "{\"currentLanguage\": " + std::to_string(languageId) + "}"),
              1);
}

std::string TrayTest::Describe(const std::vector<platform::testing::MenuItem>& items) {
    using Kind = platform::testing::MenuItem::Kind;
    std::string text;
    for (const auto& item : items) {
        if (!text.empty()) {
            text += " | ";
        }
        switch (item.kind) {
            case Kind::Separator:
                text += "-";
                break;
            case Kind::Submenu:
                // Example: a checked language item inside the submenu gives "label{16:item* |
                // 17:item}".
                text += Utf8(item.text) + "{" + Describe(item.submenu) + "}";
                break;
            case Kind::String:
                text += std::to_string(item.command) + ":" + Utf8(item.text);
                break;
        }
        if (item.checked) {
            text += "*";
        }
        if (!item.enabled) {
            text += "(disabled)";
        }
    }
    return text;
}

std::string TrayTest::Utf8(const std::wstring& text) {
    return ::text::WideToUtf8(text);
}
