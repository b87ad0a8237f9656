// Test interface: input as a person makes it, through the same chains as system input.
#include "platform/testing/input.h"

#include "platform/input_source.h"
#include "../core/input_sources.h"
#include "../core/timeouts.h"

#include <atomic>

namespace platform::testing {
namespace {

// The injection functions as an input source: it can deliver to any hook, once enabled.
class InjectionSource final : public detail::InputSource {
public:
    bool HookChainsChanged(bool keyboardHooks, bool mouseHooks) override {
        return enabled && (keyboardHooks || mouseHooks);
    }

    std::atomic<bool> enabled{false};
};

InjectionSource injectionSource;
const bool injectionSourceRegistered = detail::AddInputSource(injectionSource);

}  // namespace

void EnableInjectedInput(bool enabled) {
    injectionSource.enabled = enabled;
}

bool InjectKey(DWORD vkCode, DWORD scanCode, bool up, bool extended, bool alt) {
    KBDLLHOOKSTRUCT event{};
    event.vkCode = vkCode;
    event.scanCode = scanCode;
    event.flags =
        (extended ? LLKHF_EXTENDED : 0u) | (alt ? LLKHF_ALTDOWN : 0u) | (up ? LLKHF_UP : 0u);
    event.time = detail::TickCount();
    const WPARAM message = alt ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
    return DispatchKeyboardEvent(message, event);
}

bool InjectMouse(UINT message, LONG x, LONG y) {
    MSLLHOOKSTRUCT event{};
    event.pt = POINT{x, y};
    event.time = detail::TickCount();
    return DispatchMouseEvent(message, event);
}

}  // namespace platform::testing
