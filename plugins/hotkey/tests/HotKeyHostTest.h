// A host for the plug-in: the library loaded with dlopen, a thread that pumps messages and
// owns the hook, and objects released at the end. Keys are pressed from the test's thread.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "CallbackSlots.h"
#include "HotKeyLibrary.h"
#include "ZNHotKey.h"
#include "platform/testing/message_thread.h"

namespace hotkey_test {

constexpr DWORD kVkA = 0x41;
constexpr DWORD kVkF1 = 0x70;
constexpr DWORD kVkF2 = 0x71;
constexpr DWORD kVkF3 = 0x72;
constexpr DWORD kVkF10 = 0x79;
constexpr DWORD kVkLeftShift = 0xA0;
constexpr DWORD kVkRightShift = 0xA1;
constexpr DWORD kVkLeftCtrl = 0xA2;

using Codes = std::vector<uint32_t>;

class HotKeyHostTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Releases the objects still alive, on the host thread.
    void TearDown() override;

    // A new object, released at the end unless the test releases it.
    ZNHotKey* NewObject();
    void ReleaseObject(ZNHotKey* hotKey);

    // Entry operations, called on the host thread as the interface requires.
    void AddCallback(ZNHotKey* hotKey, uint32_t code, HotKeyCallback callback);
    void Add(ZNHotKey* hotKey, uint32_t code, size_t slot);
    void Remove(ZNHotKey* hotKey, uint32_t code, size_t slot);

    // A key going down or up; true when a hook swallowed it.
    static bool Press(DWORD vkCode);
    static bool Lift(DWORD vkCode);

    // Taps the key of an ordinary entry reporting to the slot and waits for its report. An
    // object reports every pending entry in one pass, so when the marker (added after the
    // entries under test) has been reported, so has everything the events before it caused.
    ::testing::AssertionResult Fence(size_t markerSlot, DWORD markerVk);

    static ReportLog& Log(size_t slot) { return SlotLog(slot); }

    HotKeyLibrary library;
    platform::testing::MessageThread host;

private:
    std::vector<ZNHotKey*> objects;
};

}  // namespace hotkey_test
