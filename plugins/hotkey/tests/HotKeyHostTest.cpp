#include "HotKeyHostTest.h"

#include <algorithm>

#include "platform/testing/input.h"

namespace hotkey_test {

void HotKeyHostTest::SetUp() {
    // Keys come from the test interface; without a display it is the only source of input.
    platform::testing::EnableInjectedInput();
    ASSERT_TRUE(library.IsLoaded()) << library.Error();
    ClearSlotLogs();
}

void HotKeyHostTest::TearDown() {
    host.Run([this] {
        for (ZNHotKey* hotKey : objects) {
            hotKey->Release();
        }
    });
    objects.clear();
}

ZNHotKey* HotKeyHostTest::NewObject() {
    ZNHotKey* hotKey = library.Register();
    if (hotKey != nullptr) {
        objects.push_back(hotKey);
    }
    return hotKey;
}

void HotKeyHostTest::ReleaseObject(ZNHotKey* hotKey) {
    objects.erase(std::remove(objects.begin(), objects.end(), hotKey), objects.end());
    host.Run([hotKey] { EXPECT_EQ(hotKey->Release(), 0); });
}

void HotKeyHostTest::AddCallback(ZNHotKey* hotKey, uint32_t code, HotKeyCallback callback) {
    host.Run([=] { EXPECT_EQ(hotKey->AddHotKey(code, callback), 0); });
}

void HotKeyHostTest::Add(ZNHotKey* hotKey, uint32_t code, size_t slot) {
    AddCallback(hotKey, code, SlotCallback(slot));
}

void HotKeyHostTest::Remove(ZNHotKey* hotKey, uint32_t code, size_t slot) {
    HotKeyCallback callback = SlotCallback(slot);
    host.Run([=] { EXPECT_EQ(hotKey->RemoveHotKey(code, callback), 0); });
}

bool HotKeyHostTest::Press(DWORD vkCode) {
    return platform::testing::InjectKey(vkCode, 0, false);
}

bool HotKeyHostTest::Lift(DWORD vkCode) {
    return platform::testing::InjectKey(vkCode, 0, true);
}

::testing::AssertionResult HotKeyHostTest::Fence(size_t markerSlot, DWORD markerVk) {
    const size_t before = Log(markerSlot).Count();
    Press(markerVk);
    Lift(markerVk);
    if (!Log(markerSlot).WaitForCount(before + 1)) {
        return ::testing::AssertionFailure() << "the marker key was never reported";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace hotkey_test
