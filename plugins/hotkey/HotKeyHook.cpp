#include "HotKeyHook.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include "CZNHotKey.h"
#include "HotKeyMatching.h"

namespace hotkey {

namespace {

struct HookRemover {
    void operator()(HHOOK hook) const { UnhookWindowsHookEx(hook); }
};
using HookHandle = std::unique_ptr<std::remove_pointer_t<HHOOK>, HookRemover>;

// The process-wide state every object of the library shares.
struct ProcessHookState {
    HookHandle hotKeyHook;                    // null while not installed
    std::vector<CZNHotKey*> hotKeyInstances;  // the objects with entries, in joining order
    uint32_t modifierState = 0;               // one bit per modifier key held
};

ProcessHookState state;

bool IsKeyMessage(WPARAM message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
           message == WM_SYSKEYUP;
}

LRESULT CALLBACK hotKeyHookProc(int code, WPARAM message, LPARAM event) {
    if (code != HC_ACTION || !IsKeyMessage(message)) {
        return CallNextHookEx(state.hotKeyHook.get(), code, message, event);
    }
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(event);
    const uint32_t keyValue = TrackKeyEvent(state.modifierState, key->vkCode, down);

    // Every object sees the event, also after one has asked to swallow it.
    bool consume = false;
    for (CZNHotKey* instance : state.hotKeyInstances) {
        const bool asked = instance->MatchKey(keyValue, down, state.modifierState);
        consume = consume || asked;
    }
    if (consume) {
        return 1;
    }
    return CallNextHookEx(state.hotKeyHook.get(), code, message, event);
}

}  // namespace

void JoinHook(CZNHotKey* instance) {
    if (!state.hotKeyHook) {
        state.hotKeyHook.reset(
            SetWindowsHookExW(WH_KEYBOARD_LL, &hotKeyHookProc, GetModuleHandleW(nullptr), 0));
        if (!state.hotKeyHook) {
            return;
        }
    }
    std::vector<CZNHotKey*>& instances = state.hotKeyInstances;
    instances.push_back(instance);
    instances.erase(std::unique(instances.begin(), instances.end()), instances.end());
}

void LeaveHook(CZNHotKey* instance) {
    std::vector<CZNHotKey*>& instances = state.hotKeyInstances;
    instances.erase(std::remove(instances.begin(), instances.end(), instance), instances.end());
    if (instances.empty()) {
        state.hotKeyHook.reset();
    }
}

void RemoveHookAtUnload() {
    state.hotKeyHook.reset();
}

}  // namespace hotkey
