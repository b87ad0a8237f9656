#include "HotKeyMatching.h"

#include <algorithm>
#include <array>

namespace hotkey {

namespace {

constexpr uint32_t kKeyMask = 0x0000FFFFu;      // virtual-key code and modifier bits
constexpr uint32_t kCaptureMask = 0x00FFFFFFu;  // what a capture overwrites
constexpr uint32_t kTopByteMask = 0xFF000000u;

struct ModifierKey {
    uint32_t vkCode;
    uint32_t bit;
};

constexpr std::array<ModifierKey, 8> kModifierKeys = {{
    {0xA2, 0x0100},  // left Ctrl
    {0xA0, 0x0200},  // left Shift
    {0xA4, 0x0400},  // left Alt
    {0x5B, 0x0800},  // left Windows
    {0xA3, 0x1000},  // right Ctrl
    {0xA1, 0x2000},  // right Shift
    {0xA5, 0x4000},  // right Alt
    {0x5C, 0x8000},  // right Windows
}};

bool IsAnyKey(const HotKeyEntry& entry) {
    return (entry.code & AnyKeyFlag) != 0;
}

// An ordinary entry names one key by its low 16 bits; flags above them do not take part,
// on the way down or up, so an entry that went down always comes up again.
bool NamesKey(const HotKeyEntry& entry, uint32_t keyValue) {
    return (entry.code & kKeyMask) == keyValue;
}

bool MatchDown(HotKeyEntry& entry, uint32_t keyValue, uint32_t modifierState) {
    if (!IsAnyKey(entry)) {
        if (NamesKey(entry, keyValue) && entry.down == 0) {
            entry.down = 1;
            entry.pending = 1;
        }
        return false;
    }
    const uint32_t combination =
        (entry.code & NoModifiersFlag) != 0 ? keyValue : (keyValue | modifierState);
    const bool autoRepeat = (entry.code & kKeyMask) == combination && entry.down == 1;
    if (!autoRepeat) {
        entry.code = (entry.code & ~kCaptureMask) | combination;
        entry.down = 1;
        entry.pending = 1;
    }
    return true;
}

bool MatchUp(HotKeyEntry& entry, uint32_t keyValue) {
    if (!IsAnyKey(entry)) {
        if (NamesKey(entry, keyValue) && entry.down == 1) {
            entry.down = 0;
        }
        return false;
    }
    // Any key coming up ends the capture; only a modifier-free capture reports it.
    if ((entry.code & NoModifiersFlag) != 0 && entry.down == 1) {
        entry.pending = 1;
    }
    entry.down = 0;
    return true;
}

}  // namespace

uint32_t ModifierBit(uint32_t vkCode) {
    for (const ModifierKey& key : kModifierKeys) {
        if (key.vkCode == vkCode) {
            return key.bit;
        }
    }
    return 0;
}

uint32_t TrackKeyEvent(uint32_t& modifierState, uint32_t vkCode, bool down) {
    const uint32_t bit = ModifierBit(vkCode);
    if (bit == 0) {
        return vkCode & 0xFFu;
    }
    if (down) {
        modifierState |= bit;
    } else {
        modifierState &= ~bit;
    }
    return bit;
}

bool MatchKey(HotKeyEntries& entries, uint32_t keyValue, bool down, uint32_t modifierState) {
    bool consume = false;
    for (HotKeyEntry& entry : entries) {
        const bool asked =
            down ? MatchDown(entry, keyValue, modifierState) : MatchUp(entry, keyValue);
        consume = consume || asked;
    }
    return consume;
}

void ReportPending(HotKeyEntries& entries) {
    for (HotKeyEntry& entry : entries) {
        if (entry.pending == 0) {
            continue;
        }
        if (entry.callback != nullptr) {
            const uint32_t reported = entry.down == 1 ? (entry.code | PressedFlag) : entry.code;
            entry.callback(static_cast<int32_t>(reported));
        }
        entry.pending = 0;
    }
}

void RemoveEntries(HotKeyEntries& entries, uint32_t keyCode, HotKeyCallback callback) {
    const bool byTopByte = (keyCode & AnyKeyFlag) != 0;
    const auto matches = [&](const HotKeyEntry& entry) {
        if (entry.callback != callback) {
            return false;
        }
        return byTopByte ? (entry.code & kTopByteMask) == keyCode : entry.code == keyCode;
    };
    entries.erase(std::remove_if(entries.begin(), entries.end(), matches), entries.end());
}

}  // namespace hotkey
