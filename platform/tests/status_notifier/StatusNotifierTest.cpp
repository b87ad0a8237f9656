// Notification icons as StatusNotifierItems on a private session bus, seen and used by a
// watcher and a panel that speak the protocol as a desktop's do.
#include <gtest/gtest.h>
#include <platform/testing/tray.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "platform/testing/message_thread.h"
#include "support/PrivateSessionBus.h"
#include "support/TestPanel.h"
#include "support/TestWatcher.h"

using namespace std::chrono_literals;

namespace {

// The message the icon's mouse events come back as; IconMouse picks these out of the log by this
// value.
constexpr UINT kCallback = WM_USER + 7;
// Upper bound for every wait on the bus or on the window's thread.
constexpr auto kWait = 10s;

// One message as the window procedure received it.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// What the window procedure saw, and how it shows its menu on a right click.
struct WindowLog {
    // Guards every field below: the procedure writes them on the window's thread, while test code
    // reads and sets them on its own thread.
    std::mutex mutex;
    std::vector<Received> received;
    // Passed to TrackPopupMenu; with TPM_RETURNCMD the chosen id comes back as its result instead
    // of as a WM_COMMAND.
    UINT menuFlags = 0;
    bool showsMenu = true;  // on a right click
    // The return value of each TrackPopupMenu call, in order.
    std::vector<BOOL> trackResults;
};

WindowLog& Log() {
    // A function-local static, because the plain window procedure has no object to reach; it
    // outlives each test, so SetUp resets it.
    static WindowLog log;
    return log;
}

// "Open" (10), a separator, "&More" with "Checked" (11, checked) and "Off" (12, grayed),
// "E&xit_now" (2).
HMENU BuildMenu() {
    // Ampersands mark mnemonics; the bus labels carry them as underscores with a literal
    // underscore doubled, which is why the tests expect _More and E_xit__now.
    HMENU menu = CreatePopupMenu();
    HMENU more = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 10, L"Open");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(more, MF_STRING | MF_CHECKED, 11, L"Checked");
    AppendMenuW(more, MF_STRING | MF_GRAYED, 12, L"Off");
    // The submenu handle goes in as the item id; DestroyMenu on the parent later frees the submenu
    // too.
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(more), L"&More");
    AppendMenuW(menu, MF_STRING, 2, L"E&xit_now");
    return menu;
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    UINT flags = 0;
    bool showsMenu = true;
    {
        std::lock_guard<std::mutex> lock(Log().mutex);
        Log().received.push_back({message, wParam, lParam});
        flags = Log().menuFlags;
        showsMenu = Log().showsMenu;
    }
    // Only a right-button release on the icon shows the menu; with showsMenu false, a panel's
    // request gets no tracked menu.
    if (showsMenu && message == kCallback && LOWORD(lParam) == WM_RBUTTONUP) {
        HMENU menu = BuildMenu();
        const BOOL result = TrackPopupMenu(menu, flags, 0, 0, 0, window, nullptr);
        // The menu is rebuilt for each click and destroyed once tracking returns.
        DestroyMenu(menu);
        std::lock_guard<std::mutex> lock(Log().mutex);
        Log().trackResults.push_back(result);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class StatusNotifierTest : public ::testing::Test {
protected:
    // Registers a class named after the current test, because registering one class name twice
    // fails, and creates the window on the message thread so that its messages are dispatched
    // there.
    void SetUp() override {
        ASSERT_TRUE(bus_.Running()) << "dbus-daemon did not start";
        {
            std::lock_guard<std::mutex> lock(Log().mutex);
            Log().received.clear();
            Log().trackResults.clear();
            Log().menuFlags = 0;
            Log().showsMenu = true;
        }
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = std::string("sni.") + info->name();
        // Copies each char to a wide char, which works for the ASCII names that test names are.
        className_ = std::wstring(name.begin(), name.end());
        thread_.Run([&] {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = &Procedure;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.lpszClassName = className_.c_str();
            RegisterClassW(&windowClass);
            window_ = CreateWindowExW(0, className_.c_str(), L"Keyloom tray", WS_POPUP,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        });
        // The check relies on Run having finished the lambda before it returns.
        ASSERT_NE(window_, nullptr);
    }

    // The struct is zero-initialised, so a terminating zero stays after the copied tip; every icon
    // uses id kId and the callback message kCallback.
    NOTIFYICONDATAW Data(UINT flags, const std::wstring& tip = L"") const {
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof data;
        data.hWnd = window_;
        data.uID = kId;
        data.uFlags = flags;
        data.uCallbackMessage = kCallback;
        std::copy(tip.begin(), tip.end(), data.szTip);
        return data;
    }
    // Calls the shell on the window's thread. The struct is copied because Shell_NotifyIconW takes
    // a non-const pointer, and GetLastError is read on that same thread because its value is
    // per-thread.
    BOOL Notify(DWORD message, const NOTIFYICONDATAW& data, DWORD* error = nullptr) {
        BOOL result = FALSE;
        thread_.Run([&] {
            NOTIFYICONDATAW copy = data;
            result = Shell_NotifyIconW(message, &copy);
            if (error != nullptr) {
                *error = GetLastError();
            }
        });
        return result;
    }
    // Adds the icon with a tooltip and the given image; the item's bus name.
    std::string Add(HICON icon = nullptr, const std::wstring& tip = L"Mouse ready") {
        // NIF_ICON is set only when an icon is given, so Add() with no argument yields an item
        // without a pixmap.
        NOTIFYICONDATAW data = Data(NIF_MESSAGE | NIF_TIP | (icon != nullptr ? NIF_ICON : 0), tip);
        data.hIcon = icon;
        EXPECT_TRUE(Notify(NIM_ADD, data));
        // Finds the item by the window and id that identify the icon to the shell; an empty name
        // means none matched.
        for (const auto& shown : platform::testing::NotificationIcons()) {
            if (shown.window == window_ && shown.id == kId) {
                return shown.busName;
            }
        }
        return {};
    }
    std::vector<Received> Messages() {
        // Runs an empty task on the window's thread first, so the read waits until that thread has
        // reached it.
        thread_.Run([] {});
        std::lock_guard<std::mutex> lock(Log().mutex);
        return Log().received;
    }
    // The mouse messages the icon's callback brought, in order.
    std::vector<UINT> IconMouse() {
        std::vector<UINT> mouse;
        for (const Received& message : Messages()) {
            if (message.message == kCallback) {
                // wParam carries the icon id, and lParam's low word the mouse message, such as
                // WM_LBUTTONUP.
                EXPECT_EQ(message.wParam, kId);
                mouse.push_back(LOWORD(message.lParam));
            }
        }
        return mouse;
    }
    std::vector<WPARAM> Commands() {
        std::vector<WPARAM> commands;
        for (const Received& message : Messages()) {
            if (message.message == WM_COMMAND) {
                commands.push_back(message.wParam);
            }
        }
        return commands;
    }
    std::vector<BOOL> TrackResults() {
        thread_.Run([] {});
        std::lock_guard<std::mutex> lock(Log().mutex);
        return Log().trackResults;
    }
    // Waits (bounded) until the window's thread has handled what a bus call set off.
    template <typename Ready>
    bool Eventually(Ready ready) {
        // Polls every 5 ms until ready or until kWait runs out, then checks once more so a state
        // reached at the deadline still counts.
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (std::chrono::steady_clock::now() < deadline) {
            if (ready()) {
                return true;
            }
            std::this_thread::sleep_for(5ms);
        }
        return ready();
    }
    // Opens the menu as a panel does (AboutToShow on the root) and reads its layout.
    PanelMenuItem OpenMenu(TestPanel& panel) {
        // The count is taken before the call, so a LayoutUpdated that arrives before the wait
        // begins is not missed.
        const size_t updates = panel.SignalCount("LayoutUpdated");
        EXPECT_TRUE(panel.AboutToShow(0));
        EXPECT_TRUE(panel.WaitForSignal("LayoutUpdated", updates, kWait));
        return panel.Layout();
    }

    static constexpr UINT kId = 5;
    PrivateSessionBus bus_;  // first in, last out: everything below uses it
    // Held through a pointer so that tests can stop and restart the watcher partway through.
    std::unique_ptr<TestWatcher> watcher_ = std::make_unique<TestWatcher>();
    platform::testing::MessageThread thread_;
    std::wstring className_;
    HWND window_ = nullptr;
};

TEST_F(StatusNotifierTest, AnIconRegistersWithTheWatcherAndShowsItsTitleTooltipAndMenu) {
    ASSERT_TRUE(watcher_->Running());
    // The non-ASCII character in the tip checks its conversion to UTF-8 on the bus.
    const std::string name = Add(nullptr, L"Mouse \u00e9 ready");
    // An item name is this prefix, the process id and a number; the number is then checked to hold
    // only digits.
    const std::string prefix = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-";
    ASSERT_EQ(name.substr(0, prefix.size()), prefix);
    const std::string number = name.substr(prefix.size());
    EXPECT_TRUE(!number.empty() && std::all_of(number.begin(), number.end(), ::isdigit)) << name;
    ASSERT_TRUE(watcher_->WaitForRegistration(name, 0, kWait));

    TestPanel panel(name);
    ASSERT_TRUE(panel.Connected());
    EXPECT_EQ(panel.Text("Status"), "Active");
    EXPECT_EQ(panel.Text("Category"), "ApplicationStatus");
    // The title comes from the window's title.
    EXPECT_EQ(panel.Text("Title"), "Keyloom tray");
    EXPECT_FALSE(panel.Text("Id").empty());
    EXPECT_EQ(panel.ToolTipTitle(), "Mouse \xC3\xA9 ready");
    EXPECT_EQ(panel.MenuPath(), "/MenuBar");
    EXPECT_TRUE(panel.IconPixmap().empty());  // added without NIF_ICON
}

TEST_F(StatusNotifierTest, ActivateIsALeftClickAtThePanelsPosition) {
    TestPanel panel(Add());
    // Activate maps to a left click: the callback gets a button-down, then a button-up, and the
    // cursor is moved to the panel's coordinates.
    panel.Activate(120, 7);
    ASSERT_TRUE(Eventually([&] { return IconMouse().size() >= 2; }));
    EXPECT_EQ(IconMouse(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    POINT cursor{};
    thread_.Run([&] { GetCursorPos(&cursor); });
    EXPECT_EQ(cursor.x, 120);
    EXPECT_EQ(cursor.y, 7);
}

TEST_F(StatusNotifierTest, ContextMenuIsARightClickAndSecondaryActivateAMiddleClick) {
    TestPanel panel(Add());
    panel.SecondaryActivate(3, 4);
    // Waiting for the middle-click pair before the right click keeps the two pairs in a fixed
    // order.
    ASSERT_TRUE(Eventually([&] { return IconMouse().size() >= 2; }));
    panel.ContextMenu(5, 6);
    ASSERT_TRUE(Eventually([&] { return IconMouse().size() >= 4; }));
    EXPECT_EQ(IconMouse(),
              (std::vector<UINT>{WM_MBUTTONDOWN, WM_MBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP}));
}

TEST_F(StatusNotifierTest, APanelsMenuRequestBringsTheMenuTheProgramTracks) {
    TestPanel panel(Add());
    // Nothing tracked yet: a disabled placeholder, so that panels open the menu at all.
    EXPECT_EQ(TestPanel::Describe(panel.Layout().children), "\xE2\x80\xA6(disabled)");
    // Reading the layout alone sends no click to the program.
    EXPECT_TRUE(IconMouse().empty());

    // Opening the menu makes the program see a right click, and its procedure then tracks the
    // menu. The panel reads the items back, with checked items marked * and grayed ones marked
    // (disabled).
    const PanelMenuItem menu = OpenMenu(panel);
    EXPECT_EQ(TestPanel::Describe(menu.children),
              "Open | - | _More{Checked* | Off(disabled)} | E_xit__now");
    EXPECT_EQ(IconMouse(), (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP}));
    ASSERT_EQ(TrackResults().size(), 1u);
    // The test interface sees the same menu.
    const auto tracked = platform::testing::LastPopupMenu();
    ASSERT_TRUE(tracked.has_value());
    EXPECT_EQ(tracked->owner, window_);
    EXPECT_TRUE(platform::testing::IsPopupMenuOpen());
}

TEST_F(StatusNotifierTest, RequestsWhileTheMenuIsComingAskTheProgramOnce) {
    TestPanel panel(Add());
    const size_t updates = panel.SignalCount("LayoutUpdated");
    // A panel may ask in three ways at once as it opens the menu.
    EXPECT_EQ(panel.AboutToShowGroup({0}), std::vector<int32_t>{0});
    // This event follows the group request, which named the root 0 as needing an update; both
    // together must lead to a single tracked menu.
    panel.Event(0, "opened");
    EXPECT_TRUE(panel.WaitForSignal("LayoutUpdated", updates, kWait));
    EXPECT_EQ(TrackResults().size(), 1u);
}

// While the program has not shown its menu, replies wait for it; a client that floods the
// menu then gets most answers at once, with what there is, instead of piling them up.
TEST_F(StatusNotifierTest, RepliesHeldForAComingMenuAreBounded) {
    {
        std::lock_guard<std::mutex> lock(Log().mutex);
        Log().showsMenu = false;  // the request stays open until it times out
    }
    TestPanel panel(Add());
    // Hundreds of GetLayout calls are held behind an AboutToShow that never gets a tracked menu.
    constexpr int kLayoutCalls = 400;
    const std::vector<int> order = panel.FloodReplyOrder(kLayoutCalls, kWait);
    ASSERT_EQ(order.size(), static_cast<size_t>(kLayoutCalls) + 2) << "replies missing";
    const auto ping = std::find(order.begin(), order.end(), -1);
    // The Ping is sent last and needs no menu. If it lands after at least half the layout replies,
    // those were released early rather than held until their timeout, when they would have come
    // after it.
    EXPECT_GE(ping - order.begin(), kLayoutCalls / 2);
    panel.Ping();  // the item still serves
}

TEST_F(StatusNotifierTest, ClickedItemsBecomeCommandsAndOthersNothing) {
    TestPanel panel(Add());
    const PanelMenuItem menu = OpenMenu(panel);
    const PanelMenuItem* open = TestPanel::Find(menu, "Open");
    const PanelMenuItem* checked = TestPanel::Find(menu, "Checked");
    const PanelMenuItem* off = TestPanel::Find(menu, "Off");
    const PanelMenuItem* more = TestPanel::Find(menu, "_More");
    ASSERT_TRUE(open && checked && off && more);

    // Clicks on a disabled item and on a submenu header must bring no command; only Checked (11)
    // and Open (10) arrive, in the order clicked.
    panel.Event(off->id, "clicked");   // disabled
    panel.Event(more->id, "clicked");  // a submenu
    panel.Event(checked->id, "clicked");
    panel.Event(open->id, "clicked");
    ASSERT_TRUE(Eventually([&] { return Commands().size() >= 2; }));
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{11, 10}));
    // A click also closes the tracked menu.
    EXPECT_FALSE(platform::testing::IsPopupMenuOpen());
}

TEST_F(StatusNotifierTest, AMenuShownToReturnItsCommandReturnsTheClickedOne) {
    {
        std::lock_guard<std::mutex> lock(Log().mutex);
        // With this flag the click shows up in trackResults as 11 and not among the commands.
        Log().menuFlags = TPM_RETURNCMD;
    }
    TestPanel panel(Add());
    const PanelMenuItem menu = OpenMenu(panel);
    const PanelMenuItem* checked = TestPanel::Find(menu, "Checked");
    ASSERT_NE(checked, nullptr);
    panel.Event(checked->id, "clicked");
    ASSERT_TRUE(Eventually([&] { return TrackResults().size() == 1; }));
    EXPECT_EQ(TrackResults(), std::vector<BOOL>{11});
    EXPECT_TRUE(Commands().empty());

    // Closed without a choice: 0.
    OpenMenu(panel);
    // A closed event with no click ends tracking, which then returns 0.
    panel.Event(0, "closed");
    ASSERT_TRUE(Eventually([&] { return TrackResults().size() == 2; }));
    EXPECT_EQ(TrackResults().back(), 0);
}

TEST_F(StatusNotifierTest, TooltipIconAndHiddenStateChangesReachThePanel) {
    TestPanel panel(Add());
    // Each wait takes its count first, so only a signal sent after the change satisfies it.
    const size_t tips = panel.SignalCount("NewToolTip");
    EXPECT_TRUE(Notify(NIM_MODIFY, Data(NIF_TIP, L"Battery low")));
    EXPECT_TRUE(panel.WaitForSignal("NewToolTip", tips, kWait));
    EXPECT_EQ(panel.ToolTipTitle(), "Battery low");

    const size_t icons = panel.SignalCount("NewIcon");
    NOTIFYICONDATAW data = Data(NIF_ICON);
    // Loaded on the window's thread, like every other user-interface call in these tests.
    thread_.Run([&] { data.hIcon = LoadIconW(nullptr, IDI_APPLICATION); });
    EXPECT_TRUE(Notify(NIM_MODIFY, data));
    EXPECT_TRUE(panel.WaitForSignal("NewIcon", icons, kWait));
    const auto pixmaps = panel.IconPixmap();
    ASSERT_EQ(pixmaps.size(), 2u);  // the built-in image in two sizes
    EXPECT_EQ(pixmaps[0].width, 16);
    EXPECT_EQ(pixmaps[1].width, 32);
    for (const PanelPixmap& pixmap : pixmaps) {
        ASSERT_EQ(pixmap.argb.size(), size_t(pixmap.width) * pixmap.height * 4);
        // Every pixmap holds width*height*4 bytes and is not all zero, so some image reached the
        // panel.
        EXPECT_TRUE(
            std::any_of(pixmap.argb.begin(), pixmap.argb.end(), [](uint8_t b) { return b != 0; }));
    }

    const size_t statuses = panel.SignalCount("NewStatus");
    NOTIFYICONDATAW hide = Data(NIF_STATE);
    // NIS_HIDDEN in both the state and the mask hides the icon, which the item reports as Passive.
    hide.dwState = NIS_HIDDEN;
    hide.dwStateMask = NIS_HIDDEN;
    EXPECT_TRUE(Notify(NIM_MODIFY, hide));
    ASSERT_TRUE(panel.WaitForSignal("NewStatus", statuses, kWait));
    EXPECT_EQ(panel.LastStatus(), "Passive");
    EXPECT_EQ(panel.Text("Status"), "Passive");
    // Clearing the bit under the same mask shows the icon again; the wait needs a count above
    // statuses+1 because the hide already raised it once.
    hide.dwState = 0;
    EXPECT_TRUE(Notify(NIM_MODIFY, hide));
    ASSERT_TRUE(panel.WaitForSignal("NewStatus", statuses + 1, kWait));
    EXPECT_EQ(panel.Text("Status"), "Active");
}

TEST_F(StatusNotifierTest, AWatcherThatRestartsOrStartsLateSeesTheItem) {
    // The watcher is stopped before the icon exists and then started, and the item must register
    // with it; after a restart it must register again.
    watcher_.reset();
    const std::string name = Add();  // no watcher runs
    ASSERT_FALSE(name.empty());
    watcher_ = std::make_unique<TestWatcher>();
    ASSERT_TRUE(watcher_->Running());
    EXPECT_TRUE(watcher_->WaitForRegistration(name, 0, kWait));

    watcher_.reset();
    watcher_ = std::make_unique<TestWatcher>();
    EXPECT_TRUE(watcher_->WaitForRegistration(name, 0, kWait));
}

TEST_F(StatusNotifierTest, DeletingTheIconOrItsWindowTakesTheItemOffTheBus) {
    const std::string first = Add();
    TestPanel panel(first);
    ASSERT_TRUE(panel.HasOwner(first));
    // Deleting the icon gives up its bus name.
    EXPECT_TRUE(Notify(NIM_DELETE, Data(0)));
    EXPECT_FALSE(panel.HasOwner(first));

    const std::string second = Add();
    EXPECT_NE(second, first);  // a new item, with a name of its own
    ASSERT_TRUE(panel.HasOwner(second));
    // Destroying the window without NIM_DELETE also takes the second item off the bus.
    thread_.Run([&] { DestroyWindow(window_); });
    EXPECT_FALSE(panel.HasOwner(second));
}

TEST_F(StatusNotifierTest, MalformedRequestsAreRefusedAndTheItemKeepsWorking) {
    TestPanel panel(Add());
    // An unknown item id and a negative menu id come back as bus errors rather than commands, and
    // afterwards the menu still opens.
    EXPECT_THROW(panel.Event(999, "clicked"), sdbus::Error);
    EXPECT_THROW(panel.AboutToShow(-5), sdbus::Error);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(TestPanel::Describe(OpenMenu(panel).children).substr(0, 4), "Open");
}

TEST(StatusNotifierNoBusTest, WithoutASessionBusAnIconFailsAsWithoutANotificationArea) {
    // Both variables are cleared and no PrivateSessionBus exists here, so the icon has no session
    // bus address to use.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("XDG_RUNTIME_DIR");
    platform::testing::MessageThread thread;
    HWND window = nullptr;
    BOOL added = TRUE;
    BOOL modified = TRUE;
    DWORD error = 0;
    thread.Run([&] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"sni.nobus";
        RegisterClassW(&windowClass);
        window = CreateWindowExW(0, L"sni.nobus", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof data;
        data.hWnd = window;
        data.uID = 1;
        data.uFlags = NIF_TIP;
        added = Shell_NotifyIconW(NIM_ADD, &data);
        error = GetLastError();
        // Modify fails too, since the add never created an icon.
        modified = Shell_NotifyIconW(NIM_MODIFY, &data);
    });
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(added);
    EXPECT_EQ(error, 1460u);  // ERROR_TIMEOUT, as with no notification area
    EXPECT_FALSE(modified);
    EXPECT_TRUE(platform::testing::NotificationIcons().empty());
}

}  // namespace
