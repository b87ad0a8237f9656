// Linux only: there the hook needs a source of input (an X display or the injection
// interface), and without one it cannot be installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "HotKeyHostTest.h"
#include "platform/input_source.h"
#include "platform/testing/input.h"

namespace hotkey_test {
namespace {

constexpr uint32_t kAnyKey = hotkey::AnyKeyFlag;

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

}  // namespace
}  // namespace hotkey_test
