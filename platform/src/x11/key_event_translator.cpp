#include "key_event_translator.h"

#include "windows_key.h"

namespace platform::x11 {
namespace {

// evdev codes of the keys that decide between system and ordinary key messages.
constexpr unsigned kLeftControl = 29;
constexpr unsigned kRightControl = 97;
constexpr unsigned kLeftAlt = 56;
constexpr unsigned kRightAlt = 100;

}  // namespace

std::optional<KeyboardHookEvent> KeyEventTranslator::Translate(unsigned evdevCode, bool down,
                                                               bool numLockOn, DWORD time) {
    // Every held key counts, also one without a Windows code: the source keeps the
    // server's repeats flowing while any key is down.
    if (down) {
        heldKeys_.insert(evdevCode);
    } else {
        heldKeys_.erase(evdevCode);
    }
    std::optional<WindowsKey> key = WindowsKeyFromEvdev(evdevCode, numLockOn);
    if (!key) {
        return std::nullopt;
    }
    const bool altDown = Held(kLeftAlt) || Held(kRightAlt);
    const bool controlDown = Held(kLeftControl) || Held(kRightControl);
    const bool system = altDown && !controlDown;

    KeyboardHookEvent result;
    if (down) {
        result.message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    } else {
        result.message = system ? WM_SYSKEYUP : WM_KEYUP;
    }
    result.event.vkCode = key->vkCode;
    result.event.scanCode = key->scanCode;
    result.event.flags = (key->extended ? LLKHF_EXTENDED : 0u) | (altDown ? LLKHF_ALTDOWN : 0u) |
                         (down ? 0u : LLKHF_UP);
    result.event.time = time;
    return result;
}

}  // namespace platform::x11
