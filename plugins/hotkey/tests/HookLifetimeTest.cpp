// The shared hook comes and goes with the objects that have entries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "HotKeyHostTest.h"
#include "platform/testing/input.h"

namespace hotkey_test {
namespace {

constexpr uint32_t kPressed = hotkey::PressedFlag;
constexpr uint32_t kAnyKey = hotkey::AnyKeyFlag;

enum class Leaving { ByRemovingItsEntry, ByRelease };

class LastObjectLeavingTest : public HotKeyHostTest, public ::testing::WithParamInterface<Leaving> {
protected:
    void Leave(ZNHotKey* hotKey, uint32_t code, size_t slot) {
        if (GetParam() == Leaving::ByRelease) {
            ReleaseObject(hotKey);
        } else {
            Remove(hotKey, code, slot);
        }
    }
};

TEST_P(LastObjectLeavingTest, RemovesTheHookAndTheNextEntryInstallsItAgain) {
    ZNHotKey* first = NewObject();
    ZNHotKey* second = NewObject();
    Add(first, kVkF1, 0);
    Add(second, kVkF2, 1);

    Leave(first, kVkF1, 0);
    Press(kVkF2);
    ASSERT_TRUE(Log(1).WaitForCount(1)) << "the hook left with the first of two objects";
    Lift(kVkF2);

    Leave(second, kVkF2, 1);
    // Only a hook in place sees Ctrl go down and remembers it as held.
    EXPECT_FALSE(Press(kVkLeftCtrl));

    ZNHotKey* third = NewObject();
    Add(third, kAnyKey, 2);
    EXPECT_TRUE(Press(kVkA)) << "the hook was not installed again";
    ASSERT_TRUE(Log(2).WaitForCount(1));
    Lift(kVkA);
    Lift(kVkLeftCtrl);
    EXPECT_EQ(Log(2).Codes(), (Codes{kAnyKey | kPressed | 0x41}))
        << "a Ctrl pressed with no entry left was seen: the hook stayed installed";
}

INSTANTIATE_TEST_SUITE_P(Leaving, LastObjectLeavingTest,
                         ::testing::Values(Leaving::ByRemovingItsEntry, Leaving::ByRelease),
                         [](const ::testing::TestParamInfo<Leaving>& info) {
                             return info.param == Leaving::ByRelease ? "ByRelease"
                                                                     : "ByRemovingItsEntry";
                         });

}  // namespace
}  // namespace hotkey_test
