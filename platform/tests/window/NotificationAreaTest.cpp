// The simulated notification area: Shell_NotifyIconW and clicks on its icons.
#include <gtest/gtest.h>
#include <platform/testing/tray.h>
#include <windows.h>

#include <algorithm>
#include <memory>

#include "RecordingWindow.h"
#include "platform/testing/message_thread.h"

using platform::testing::ClickNotificationIcon;
using platform::testing::MouseButton;
using platform::testing::NotificationIcon;

namespace {

// The callback message the icons are given, so that clicks can be picked out of everything the
// window receives.
constexpr UINT kCallback = WM_USER + 9;

class NotificationAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The window class name carries the test's name, so each test registers its own class. The
        // window is created on the message thread, which is where its messages are then handled.
        const std::string name = std::string("area.") + info->name();
        windowClass_ = std::make_unique<RecordingWindow>(std::wstring(name.begin(), name.end()));
        thread_.Run([&] { window_ = windowClass_->Create(); });
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        thread_.Run([&] { DestroyWindow(window_); });
        // The tests do not delete their icons, so destroying the window must drop them.
        EXPECT_TRUE(Icons().empty());  // icons go with their window
    }

    NOTIFYICONDATAW Data(UINT id, UINT flags, const std::wstring& tip = L"") const {
        NOTIFYICONDATAW data{};
        // cbSize is the full record size; RefusesBadRecords checks that a different size is
        // refused.
        data.cbSize = sizeof data;
        data.hWnd = window_;
        data.uID = id;
        data.uFlags = flags;
        data.uCallbackMessage = kCallback;
        // The tip is copied without a terminator. The record is zeroed first, so a tip shorter
        // than szTip still ends in a zero.
        std::copy(tip.begin(), tip.end(), data.szTip);
        return data;
    }
    std::vector<NotificationIcon> Icons() const {
        std::vector<NotificationIcon> ours;
        // The area is shared by all windows, so only the icons of this test's window are kept.
        for (const auto& icon : platform::testing::NotificationIcons()) {
            if (icon.window == window_) {
                ours.push_back(icon);
            }
        }
        return ours;
    }

    platform::testing::MessageThread thread_;
    std::unique_ptr<RecordingWindow> windowClass_;
    HWND window_ = nullptr;
};

TEST_F(NotificationAreaTest, IconsAreAddedModifiedAndDeletedByWindowAndId) {
    NOTIFYICONDATAW data = Data(1, NIF_MESSAGE | NIF_TIP, L"first");
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
    // Window and id together name an icon, so adding the same pair again fails.
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data));  // already there
    NOTIFYICONDATAW second = Data(2, NIF_TIP, L"second");
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &second));

    auto icons = Icons();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].tooltip, L"first");
    EXPECT_EQ(icons[0].callbackMessage, kCallback);
    EXPECT_TRUE(icons[0].visible);
    EXPECT_FALSE(icons[0].image.has_value());
    EXPECT_EQ(icons[1].callbackMessage, 0u);  // added without NIF_MESSAGE
    EXPECT_NE(icons[0].position.x, icons[1].position.x);

    NOTIFYICONDATAW retip = Data(1, NIF_TIP, L"changed");
    retip.uCallbackMessage = 0;  // not flagged: keeps the former one
    ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &retip));
    EXPECT_EQ(Icons()[0].tooltip, L"changed");
    EXPECT_EQ(Icons()[0].callbackMessage, kCallback);

    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
    // Once deleted, the pair is unknown, so deleting or modifying it again fails. Only the icon
    // with id 2 is left.
    EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &data));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &data));
    ASSERT_EQ(Icons().size(), 1u);
    EXPECT_EQ(Icons()[0].id, 2u);
}

TEST_F(NotificationAreaTest, RefusesBadRecords) {
    NOTIFYICONDATAW data = Data(1, NIF_TIP, L"x");
    // Each record breaks one thing: its size, a window handle that is no window, an icon handle
    // that is no icon, no record at all, and an unknown message number 7. None of them is added.
    data.cbSize = 956;
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data));
    data = Data(1, NIF_TIP, L"x");
    data.hWnd = reinterpret_cast<HWND>(0x4321);
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data));
    data = Data(1, NIF_ICON);
    data.hIcon = reinterpret_cast<HICON>(0x4321);
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, nullptr));
    data = Data(1, NIF_TIP, L"x");
    EXPECT_FALSE(Shell_NotifyIconW(7, &data));
    EXPECT_TRUE(Icons().empty());
}

TEST_F(NotificationAreaTest, UnterminatedTooltipIsCutTo127Characters) {
    NOTIFYICONDATAW data = Data(1, NIF_TIP);
    // All 128 characters of szTip are filled and none is a terminator; the area keeps only the
    // first 127.
    std::fill(std::begin(data.szTip), std::end(data.szTip), L'z');
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
    EXPECT_EQ(Icons()[0].tooltip, std::wstring(127, L'z'));
}

TEST_F(NotificationAreaTest, ShowsACopyOfTheIconImage) {
    NOTIFYICONDATAW data = Data(1, NIF_ICON);
    data.hIcon = LoadIconW(nullptr, IDI_ERROR);
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
    ASSERT_TRUE(Icons()[0].image.has_value());
    // The area holds its own description of the predefined error icon. A modify with NIF_ICON and
    // a null handle clears it.
    EXPECT_EQ(Icons()[0].image->predefinedId, 32513);
    data.hIcon = nullptr;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &data));
    EXPECT_FALSE(Icons()[0].image.has_value());
}

TEST_F(NotificationAreaTest, ClickPostsDownAndUpWithTheIdAndMovesTheCursor) {
    NOTIFYICONDATAW data = Data(77, NIF_MESSAGE);
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
    ASSERT_TRUE(ClickNotificationIcon(window_, 77, MouseButton::Right));
    ASSERT_TRUE(ClickNotificationIcon(window_, 77, MouseButton::Left));
    // An empty task runs on the window's thread before Received is read; the checks below rely on
    // the posted clicks having been handled by then.
    thread_.Run([] {});
    std::vector<std::pair<WPARAM, LPARAM>> clicks;
    for (const auto& message : windowClass_->Received()) {
        if (message.message == kCallback) {
            clicks.emplace_back(message.wParam, message.lParam);
        }
    }
    // wParam carries the icon id and lParam the mouse message. Each click gives a down and then an
    // up, in the order the clicks were made.
    EXPECT_EQ(
        clicks,
        (std::vector<std::pair<WPARAM, LPARAM>>{
            {77, WM_RBUTTONDOWN}, {77, WM_RBUTTONUP}, {77, WM_LBUTTONDOWN}, {77, WM_LBUTTONUP}}));
    POINT cursor{};
    ASSERT_TRUE(GetCursorPos(&cursor));
    // The click leaves the cursor at the icon's position.
    EXPECT_EQ(cursor.x, Icons()[0].position.x);
    EXPECT_EQ(cursor.y, Icons()[0].position.y);
}

TEST_F(NotificationAreaTest, HiddenIconsStayButCannotBeClicked) {
    NOTIFYICONDATAW data = Data(1, NIF_MESSAGE | NIF_STATE);
    data.dwState = NIS_HIDDEN;
    // dwStateMask picks which state bits dwState sets. With NIS_HIDDEN in both, the icon is added
    // hidden. Because the mask stays set, the modify below with dwState 0 shows it again.
    data.dwStateMask = NIS_HIDDEN;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
    ASSERT_EQ(Icons().size(), 1u);
    EXPECT_FALSE(Icons()[0].visible);
    // A hidden icon stays listed but refuses clicks.
    EXPECT_FALSE(ClickNotificationIcon(window_, 1, MouseButton::Left));
    data.dwState = 0;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &data));
    EXPECT_TRUE(ClickNotificationIcon(window_, 1, MouseButton::Left));
    EXPECT_FALSE(ClickNotificationIcon(window_, 2, MouseButton::Left));  // no such icon
}

}  // namespace
