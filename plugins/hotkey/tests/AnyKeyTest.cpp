// Any-key entries through the loaded library: capture, swallowing, removal by top byte.
#include <gtest/gtest.h>

#include "HotKeyHostTest.h"
#include "platform/testing/input.h"

namespace hotkey_test {
namespace {

constexpr uint32_t kPressed = hotkey::PressedFlag;
constexpr uint32_t kAnyKey = hotkey::AnyKeyFlag;
constexpr uint32_t kNoModifiers = hotkey::NoModifiersFlag;

TEST_F(HotKeyHostTest, AnyKeyCapturesCombinationsAndSwallowsEveryKeyEvent) {
    ZNHotKey* hotKey = NewObject();
    Add(hotKey, kAnyKey, 0);

    EXPECT_TRUE(Press(kVkLeftCtrl));
    ASSERT_TRUE(Log(0).WaitForCount(1));
    EXPECT_TRUE(Press(kVkA));
    ASSERT_TRUE(Log(0).WaitForCount(2));
    EXPECT_TRUE(Lift(kVkA));
    EXPECT_TRUE(Lift(kVkLeftCtrl));
    // System keys are swallowed too: F10 makes WM_SYSKEYDOWN without Alt held.
    EXPECT_TRUE(platform::testing::InjectKey(kVkF10, 0, false, false, true));
    ASSERT_TRUE(Log(0).WaitForCount(3));
    EXPECT_TRUE(platform::testing::InjectKey(kVkF10, 0, true, false, true));
    EXPECT_EQ(Log(0).Codes(), (Codes{kAnyKey | kPressed | 0x0100, kAnyKey | kPressed | 0x0141,
                                     kAnyKey | kPressed | 0x79}));

    Remove(hotKey, kAnyKey, 0);
    EXPECT_FALSE(Press(kVkA)) << "input still swallowed after the entry was removed";
    EXPECT_FALSE(Lift(kVkA));
}

TEST_F(HotKeyHostTest, AnyKeyWithoutModifiersCapturesSingleKeysAndTheirRelease) {
    ZNHotKey* hotKey = NewObject();
    Add(hotKey, kAnyKey | kNoModifiers, 0);
    const uint32_t entry = kAnyKey | kNoModifiers;

    EXPECT_TRUE(Press(kVkLeftCtrl));
    ASSERT_TRUE(Log(0).WaitForCount(1));
    EXPECT_TRUE(Press(kVkA));
    ASSERT_TRUE(Log(0).WaitForCount(2));
    EXPECT_TRUE(Lift(kVkA));
    ASSERT_TRUE(Log(0).WaitForCount(3));
    EXPECT_TRUE(Lift(kVkLeftCtrl));
    EXPECT_EQ(Log(0).Codes(),
              (Codes{entry | kPressed | 0x0100, entry | kPressed | 0x41, entry | 0x41}));
}

TEST_F(HotKeyHostTest, RemovingByTopByteKeepsOtherKindsAndOtherCallbacks) {
    ZNHotKey* hotKey = NewObject();
    Add(hotKey, kAnyKey, 0);
    Add(hotKey, kAnyKey | kNoModifiers, 0);
    Add(hotKey, kAnyKey, 1);
    Add(hotKey, kVkA, 2);  // marker, last: its report closes the pass

    Remove(hotKey, kAnyKey, 0);
    EXPECT_TRUE(Press(kVkA));
    ASSERT_TRUE(Log(2).WaitForCount(1));
    EXPECT_TRUE(Lift(kVkA));
    EXPECT_EQ(Log(0).Codes(), (Codes{kAnyKey | kNoModifiers | kPressed | 0x41}));
    EXPECT_EQ(Log(1).Codes(), (Codes{kAnyKey | kPressed | 0x41}));
}

}  // namespace
}  // namespace hotkey_test
