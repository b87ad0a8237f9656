// The hotkey service as a host sees it: the register export hands out a ZNHotKey, whose
// operations the host calls through the table below. The slot order is part of the
// interface: do not reorder, insert or remove operations.
#pragma once

#include <cstdint>

// Called on the object's worker thread, with the object's lock held: return quickly, and
// never call RemoveHotKey or Release of the same object from inside.
typedef void (*HotKeyCallback)(int32_t keyCode);

// Bits of a key code beyond the virtual-key code (bits 0-7) and the modifier bits (8-15).
namespace hotkey {
constexpr uint32_t PressedFlag = 0x00800000u;      // set in a report while the key is down
constexpr uint32_t NoModifiersFlag = 0x40000000u;  // any-key: ignore modifiers, report releases
constexpr uint32_t AnyKeyFlag = 0x80000000u;       // capture whatever is pressed next
}  // namespace hotkey

class ZNHotKey {
public:
    // Slot 0: destroys the object; returns 0.
    virtual int32_t Release() = 0;
    // Slot 1: registers an entry; returns 0. The first entry of the process installs the
    // keyboard hook on the calling thread, which must pump messages from then on.
    virtual int32_t AddHotKey(uint32_t keyCode, HotKeyCallback callback) = 0;
    // Slot 2: removes this callback's entries with the code (a code with bit 31 set matches
    // by its top byte); returns 0.
    virtual int32_t RemoveHotKey(uint32_t keyCode, HotKeyCallback callback) = 0;
    // Slot 3: 1 and a text owned by the library when the key has a name, else 0.
    virtual int32_t GetKeyName(uint32_t keyCode, const char** name) = 0;

protected:
    // Objects end through Release only.
    ~ZNHotKey() = default;
};
