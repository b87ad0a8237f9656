#include <windows.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/input_source.h"
#include "platform/testing/message_thread.h"
#include "platform/testing/input.h"

namespace {

using platform::testing::MessageThread;

// What the hook procedures saw, in call order.
struct HookLog {
    std::mutex mutex;
    std::vector<std::string> calls;
    std::vector<DWORD> threads;
    std::vector<DWORD> keys;
};

HookLog* activeLog = nullptr;
HHOOK hookA = nullptr;
HHOOK hookB = nullptr;
bool swallowInB = false;

void Record(const char* name, LPARAM lParam) {
    std::lock_guard<std::mutex> lock(activeLog->mutex);
    activeLog->calls.push_back(name);
    activeLog->threads.push_back(GetCurrentThreadId());
    activeLog->keys.push_back(reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam)->vkCode);
}

LRESULT CALLBACK HookA(int code, WPARAM wParam, LPARAM lParam) {
    Record("A", lParam);
    return CallNextHookEx(hookA, code, wParam, lParam);
}

LRESULT CALLBACK HookB(int code, WPARAM wParam, LPARAM lParam) {
    Record("B", lParam);
    if (swallowInB) {
        return 1;
    }
    return CallNextHookEx(hookB, code, wParam, lParam);
}

LRESULT CALLBACK MouseHook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* event = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    std::lock_guard<std::mutex> lock(activeLog->mutex);
    activeLog->calls.push_back("mouse " + std::to_string(wParam) + " " +
                               std::to_string(event->pt.x) + "," + std::to_string(event->pt.y));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class HooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::testing::EnableInjectedInput();
        activeLog = &log;
        swallowInB = false;
    }
    void TearDown() override {
        activeLog = nullptr;
        platform::testing::EnableInjectedInput(false);
    }
    HookLog log;
};

TEST_F(HooksTest, NewestFirstOnTheirOwnThreadsAndSwallowing) {
    MessageThread first;
    first.Run([] { hookA = SetWindowsHookExW(WH_KEYBOARD_LL, &HookA, nullptr, 0); });
    MessageThread second;
    second.Run([] { hookB = SetWindowsHookExW(WH_KEYBOARD_LL, &HookB, nullptr, 0); });
    ASSERT_NE(hookA, nullptr);
    ASSERT_NE(hookB, nullptr);
    EXPECT_TRUE(platform::HasHooks(WH_KEYBOARD_LL));
    EXPECT_FALSE(platform::HasHooks(WH_MOUSE_LL));

    EXPECT_FALSE(platform::testing::InjectKey('A', 0x1E, false));
    ASSERT_EQ(log.calls, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(log.threads, (std::vector<DWORD>{second.ThreadId(), first.ThreadId()}));
    EXPECT_EQ(log.keys, (std::vector<DWORD>{'A', 'A'}));

    // A non-zero result swallows the event: the older hook never sees it.
    swallowInB = true;
    EXPECT_TRUE(platform::testing::InjectKey('B', 0x30, false));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"B", "A", "B"}));

    ASSERT_TRUE(UnhookWindowsHookEx(hookB));
    EXPECT_FALSE(UnhookWindowsHookEx(hookB));
    EXPECT_FALSE(platform::testing::InjectKey('C', 0x2E, true));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"B", "A", "B", "A"}));
    ASSERT_TRUE(UnhookWindowsHookEx(hookA));
    EXPECT_FALSE(platform::HasHooks(WH_KEYBOARD_LL));
}

TEST_F(HooksTest, InjectingFromTheHookThreadCallsDirectly) {
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, &HookA, nullptr, 0);
    hookA = hook;
    ASSERT_NE(hook, nullptr);
    EXPECT_FALSE(platform::testing::InjectKey(0x0D, 0x1C, false));
    ASSERT_EQ(log.threads, (std::vector<DWORD>{GetCurrentThreadId()}));
    UnhookWindowsHookEx(hook);
}

TEST_F(HooksTest, MouseEventsCarryMessageAndPoint) {
    MessageThread host;
    host.Run([] { SetWindowsHookExW(WH_MOUSE_LL, &MouseHook, nullptr, 0); });
    EXPECT_FALSE(platform::testing::InjectMouse(WM_RBUTTONDOWN, 12, 34));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"mouse 516 12,34"}));
}

TEST_F(HooksTest, HooksEndWithTheirThread) {
    {
        MessageThread host;
        host.Run([] { hookA = SetWindowsHookExW(WH_KEYBOARD_LL, &HookA, nullptr, 0); });
        EXPECT_TRUE(platform::HasHooks(WH_KEYBOARD_LL));
    }
    EXPECT_FALSE(platform::HasHooks(WH_KEYBOARD_LL));
    EXPECT_FALSE(platform::testing::InjectKey('A', 0x1E, false));
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(HooksTest, AHookThreadThatDoesNotPumpIsPassedOver) {
    std::mutex mutex;
    std::condition_variable changed;
    bool installed = false;
    bool release = false;
    std::thread stuck([&] {
        hookA = SetWindowsHookExW(WH_KEYBOARD_LL, &HookA, nullptr, 0);
        std::unique_lock<std::mutex> lock(mutex);
        installed = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });  // busy, never pumping
        UnhookWindowsHookEx(hookA);
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return installed; });
    }
    EXPECT_FALSE(platform::testing::InjectKey('A', 0x1E, false));
    EXPECT_TRUE(log.calls.empty());
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    changed.notify_all();
    stuck.join();
}

TEST_F(HooksTest, OnlyLowLevelHooksForAllThreadsAreOffered) {
    EXPECT_EQ(SetWindowsHookExW(2 /* WH_KEYBOARD */, &HookA, nullptr, 0), nullptr);
    EXPECT_EQ(SetWindowsHookExW(WH_KEYBOARD_LL, &HookA, nullptr, GetCurrentThreadId()), nullptr);
    EXPECT_EQ(SetWindowsHookExW(WH_KEYBOARD_LL, nullptr, nullptr, 0), nullptr);
}

}  // namespace
