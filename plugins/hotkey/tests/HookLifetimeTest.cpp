// The shared hook comes and goes with the objects that have entries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "HotKeyHostTest.h"
#include "platform/input_source.h"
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

// Without any source of input the hook cannot be installed: the entry is kept and reported
// as added, the object does not join, and it does not try again until all its entries have
// gone and a new one comes.
TEST_F(HotKeyHostTest, AnObjectWhoseHookFailedStaysOutUntilItsEntriesAreGone) {
    const char* display = std::getenv("DISPLAY");
    const std::optional<std::string> savedDisplay =
        display != nullptr ? std::optional<std::string>(display) : std::nullopt;
    unsetenv("DISPLAY");
    platform::testing::EnableInjectedInput(false);
    ZNHotKey* hotKey = NewObject();
    EXPECT_EQ(host.Call<int32_t>([&] { return hotKey->AddHotKey(kAnyKey, nullptr); }), 0);
    EXPECT_FALSE(platform::HasHooks(WH_KEYBOARD_LL));

    // Input could now arrive, but an object that failed to join does not try on every entry.
    platform::testing::EnableInjectedInput();
    EXPECT_EQ(host.Call<int32_t>([&] { return hotKey->AddHotKey(kVkF1, nullptr); }), 0);
    EXPECT_FALSE(platform::HasHooks(WH_KEYBOARD_LL));
    EXPECT_FALSE(Press(kVkA)) << "an entry of an object outside the hook swallowed a key";
    Lift(kVkA);

    host.Run([&] {
        hotKey->RemoveHotKey(kAnyKey, nullptr);
        hotKey->RemoveHotKey(kVkF1, nullptr);
        hotKey->AddHotKey(kAnyKey, nullptr);
    });
    EXPECT_TRUE(platform::HasHooks(WH_KEYBOARD_LL));
    EXPECT_TRUE(Press(kVkA)) << "the object did not join after its entries had gone";
    Lift(kVkA);
    if (savedDisplay) {
        setenv("DISPLAY", savedDisplay->c_str(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Leaving, LastObjectLeavingTest,
                         ::testing::Values(Leaving::ByRemovingItsEntry, Leaving::ByRelease),
                         [](const ::testing::TestParamInfo<Leaving>& info) {
                             return info.param == Leaving::ByRelease ? "ByRelease"
                                                                     : "ByRemovingItsEntry";
                         });

}  // namespace
}  // namespace hotkey_test
