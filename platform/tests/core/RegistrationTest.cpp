// The registrations through which the areas above the core reach it: the window dispatcher
// and the input sources.
#include <windows.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../../src/linux/core/input_sources.h"
#include "../../src/linux/core/window_dispatch.h"
#include "platform/input_source.h"
#include "platform/testing/input.h"

namespace {

using platform::detail::WindowDispatcher;

std::vector<MSG> dispatched;

LRESULT RecordingDispatcher(const MSG& msg) {
    dispatched.push_back(msg);
    return 42;
}

TEST(WindowDispatcherTest, DispatchMessageGoesThroughTheRegisteredDispatcher) {
    // The window area registered its own when the library loaded.
    const WindowDispatcher loaded = platform::detail::SetWindowDispatcher(&RecordingDispatcher);
    ASSERT_NE(loaded, nullptr);
    dispatched.clear();
    MSG msg{};
    msg.hwnd = reinterpret_cast<HWND>(0x1234);
    msg.message = WM_APP + 3;
    msg.wParam = 5;
    msg.lParam = -6;
    EXPECT_EQ(DispatchMessageW(&msg), 42);
    ASSERT_EQ(dispatched.size(), 1u);
    EXPECT_EQ(dispatched[0].hwnd, msg.hwnd);
    EXPECT_EQ(dispatched[0].message, msg.message);
    EXPECT_EQ(dispatched[0].wParam, msg.wParam);
    EXPECT_EQ(dispatched[0].lParam, msg.lParam);

    // A thread message names no window: never dispatched.
    msg.hwnd = nullptr;
    EXPECT_EQ(DispatchMessageW(&msg), 0);
    EXPECT_EQ(dispatched.size(), 1u);

    // Without a dispatcher every message gives 0.
    EXPECT_EQ(platform::detail::SetWindowDispatcher(nullptr), &RecordingDispatcher);
    msg.hwnd = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(DispatchMessageW(&msg), 0);
    EXPECT_EQ(dispatched.size(), 1u);

    EXPECT_EQ(platform::detail::SetWindowDispatcher(loaded), nullptr);
    // The loaded dispatcher again: an unknown window gives 0 without reaching ours.
    EXPECT_EQ(DispatchMessageW(&msg), 0);
    EXPECT_EQ(dispatched.size(), 1u);
}

// A source that records what it is told and answers as set.
class RecordingSource final : public platform::detail::InputSource {
public:
    bool HookChainsChanged(bool keyboardHooks, bool mouseHooks) override {
        std::lock_guard<std::mutex> lock(mutex_);
        told_.emplace_back(keyboardHooks, mouseHooks);
        return canDeliver_ && (keyboardHooks || mouseHooks);
    }

    std::vector<std::pair<bool, bool>> TakeTold() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(told_, {});
    }

    void SetCanDeliver(bool can) {
        std::lock_guard<std::mutex> lock(mutex_);
        canDeliver_ = can;
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<bool, bool>> told_;
    bool canDeliver_ = false;
};

// Registered once for the process, as sources are.
RecordingSource& TestSource() {
    static RecordingSource source;
    static const bool registered = platform::detail::AddInputSource(source);
    EXPECT_TRUE(registered);
    return source;
}

LRESULT CALLBACK PassOn(int code, WPARAM wParam, LPARAM lParam) {
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(InputSourcesTest, EverySourceHearsEachChangeOfTheChains) {
    RecordingSource& source = TestSource();
    EXPECT_FALSE(platform::detail::AddInputSource(source));  // once is enough
    source.SetCanDeliver(true);
    source.TakeTold();

    const HHOOK keyboard = SetWindowsHookExW(WH_KEYBOARD_LL, &PassOn, nullptr, 0);
    ASSERT_NE(keyboard, nullptr);
    const HHOOK mouse = SetWindowsHookExW(WH_MOUSE_LL, &PassOn, nullptr, 0);
    ASSERT_NE(mouse, nullptr);
    ASSERT_TRUE(UnhookWindowsHookEx(keyboard));
    ASSERT_TRUE(UnhookWindowsHookEx(mouse));
    using Told = std::vector<std::pair<bool, bool>>;
    EXPECT_EQ(source.TakeTold(),
              (Told{{true, false}, {true, true}, {false, true}, {false, false}}));

    // A failed unhook changes nothing and tells nobody.
    EXPECT_FALSE(UnhookWindowsHookEx(keyboard));
    EXPECT_TRUE(source.TakeTold().empty());

    // Hooks that end with their thread are a change too, told on that thread.
    std::thread([] { SetWindowsHookExW(WH_MOUSE_LL, &PassOn, nullptr, 0); }).join();
    EXPECT_EQ(source.TakeTold(), (Told{{false, true}, {false, false}}));
    source.SetCanDeliver(false);
}

// Keeps DISPLAY unset for a test, so that no system source runs, and restores it after.
class NoDisplay {
public:
    NoDisplay() {
        const char* display = std::getenv("DISPLAY");
        saved_ = display != nullptr ? std::optional<std::string>(display) : std::nullopt;
        unsetenv("DISPLAY");
    }
    ~NoDisplay() {
        if (saved_) {
            setenv("DISPLAY", saved_->c_str(), 1);
        }
    }
    NoDisplay(const NoDisplay&) = delete;
    NoDisplay& operator=(const NoDisplay&) = delete;

private:
    std::optional<std::string> saved_;
};

// A hook nothing can ever call is not installed: the caller learns it and why, the chain is
// left as it was, and the sources hear that it went again.
TEST(InputSourcesTest, HookFailsToInstallWhenNoSourceCanDeliver) {
    const NoDisplay noDisplay;
    platform::testing::EnableInjectedInput(false);
    RecordingSource& source = TestSource();
    source.SetCanDeliver(false);
    source.TakeTold();
    using Told = std::vector<std::pair<bool, bool>>;

    const struct {
        int type;
        Told told;
    } cases[] = {{WH_KEYBOARD_LL, {{true, false}, {false, false}}},
                 {WH_MOUSE_LL, {{false, true}, {false, false}}}};
    for (const auto& hookCase : cases) {
        SCOPED_TRACE(hookCase.type);
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(SetWindowsHookExW(hookCase.type, &PassOn, nullptr, 0), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_AVAILABLE);
        EXPECT_FALSE(platform::HasHooks(hookCase.type));
        EXPECT_EQ(source.TakeTold(), hookCase.told);
    }

    // The injection of the test interface counts as a source once a test enables it.
    platform::testing::EnableInjectedInput();
    const HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, &PassOn, nullptr, 0);
    EXPECT_NE(hook, nullptr);
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    platform::testing::EnableInjectedInput(false);
    source.TakeTold();
}

TEST(InputSourcesTest, AnySourceThatCanDeliverIsEnough) {
    RecordingSource& source = TestSource();
    source.SetCanDeliver(true);
    EXPECT_TRUE(platform::detail::NotifyInputSources(true, false));
    EXPECT_TRUE(platform::detail::NotifyInputSources(false, true));
    source.SetCanDeliver(false);
    // With no hook, no source delivers, whatever it could.
    EXPECT_FALSE(platform::detail::NotifyInputSources(false, false));
    source.TakeTold();
}

}  // namespace
