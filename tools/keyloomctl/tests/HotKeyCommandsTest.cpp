// hotkey capture and watch, fed by the platform's input injection (a person's keyboard).
#include "InProcess.h"

#include <platform/input_source.h>
#include <platform/testing/input.h>
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace keyloomctl_test {
namespace {

using ::testing::HasSubstr;

// The keys come from the test interface: without a display it is the only source of input,
// and the commands' hooks install only with a source.
class InjectedInput : public ::testing::Environment {
public:
    // Registered once as a global environment, so injection is on before the first test and off
    // after the last.
    void SetUp() override { platform::testing::EnableInjectedInput(); }
    void TearDown() override { platform::testing::EnableInjectedInput(false); }
};

const ::testing::Environment* const injectedInput =
    ::testing::AddGlobalTestEnvironment(new InjectedInput);

// Windows virtual-key codes for left Control, A and F5.
constexpr DWORD kLeftCtrl = 0xA2;
constexpr DWORD kKeyA = 0x41;
constexpr DWORD kF5 = 0x74;

// The command's hook is in the chain: keys typed from now on reach it.
bool WaitForKeyboardHook() {
    // Polls every 10 ms for at most 20 seconds until a low-level keyboard hook is installed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!platform::HasHooks(WH_KEYBOARD_LL)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void Type(DWORD vk, bool up) {
    platform::testing::InjectKey(vk, 0, up);
}

TEST(KeyloomctlHotKey, CapturePrintsTheCombinationPressed) {
    InProcessRun capture({"hotkey", "capture", "--timeout", "60"});
    ASSERT_TRUE(WaitForKeyboardHook()) << capture.Err();
    Type(kLeftCtrl, false);
    Type(kKeyA, false);
    Type(kKeyA, true);
    Type(kLeftCtrl, true);
    ASSERT_EQ(capture.Finish(), 0) << capture.Err();
    // The printed code is the key's code with the modifier's bit added: LCtrl alone prints 0x0100
    // and A is 0x41, so LCtrl+A prints 0x0141.
    EXPECT_EQ(capture.Out(), "0x0141 LCtrl+A\n");
}

TEST(KeyloomctlHotKey, CaptureAloneLeavesTheModifiersOut) {
    InProcessRun capture({"hotkey", "capture", "--alone", "--json"});
    ASSERT_TRUE(WaitForKeyboardHook()) << capture.Err();
    Type(kLeftCtrl, false);
    Type(kF5, false);
    Type(kF5, true);
    Type(kLeftCtrl, true);
    ASSERT_EQ(capture.Finish(), 0) << capture.Err();
    // With --alone the held Ctrl is left out: 116 is F5's 0x74 in decimal, with no modifier bit
    // added.
    EXPECT_EQ(capture.Out(), "{\"code\":116,\"name\":\"F5\"}\n");
}

TEST(KeyloomctlHotKey, CaptureEndsWhenInterrupted) {
    InProcessRun capture({"hotkey", "capture", "--timeout", "0"});
    ASSERT_TRUE(WaitForKeyboardHook()) << capture.Err();
    // Stop closes the stop descriptor before any key is typed, so capture ends with exit code 1
    // and prints nothing.
    capture.Stop();
    EXPECT_EQ(capture.Finish(), 1);
    EXPECT_THAT(capture.Err(), HasSubstr("interrupted before a key was pressed"));
    EXPECT_EQ(capture.Out(), "");
}

TEST(KeyloomctlHotKey, WatchPrintsEachPressOfItsKeysOnly) {
    InProcessRun watch({"hotkey", "watch", "F5", "LCtrl"});
    ASSERT_TRUE(WaitForKeyboardHook()) << watch.Err();
    Type(kF5, false);
    Type(kF5, true);
    ASSERT_TRUE(watch.WaitForOutput("0x0074 F5\n", 20000)) << watch.Out();
    // A is not among the watched keys and produces no line, as the exact output checked at the end
    // shows.
    Type(kKeyA, false);
    Type(kKeyA, true);
    Type(kLeftCtrl, false);
    Type(kLeftCtrl, true);
    ASSERT_TRUE(watch.WaitForOutput("0x0100 LCtrl\n", 20000)) << watch.Out();
    watch.Stop();
    EXPECT_EQ(watch.Finish(), 0) << watch.Err();
    EXPECT_EQ(watch.Out(), "0x0074 F5\n0x0100 LCtrl\n");
}

}  // namespace
}  // namespace keyloomctl_test
