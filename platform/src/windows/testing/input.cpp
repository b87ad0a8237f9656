// Test interface: input as a person makes it, through SendInput, so that it takes the
// system's own path through the low-level hook chains.
#include "platform/testing/input.h"

#include "injection_observer.h"

namespace platform::testing {
namespace {

INPUT KeyInput(WORD vkCode, WORD scanCode, bool up, bool extended) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vkCode;
    input.ki.wScan = scanCode;
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0u) | (extended ? KEYEVENTF_EXTENDEDKEY : 0u);
    return input;
}

// The SendInput flag of a mouse message; 0 for a message it cannot make.
DWORD MouseFlag(UINT message) {
    switch (message) {
        case WM_MOUSEMOVE:
            return MOUSEEVENTF_MOVE;
        case WM_LBUTTONDOWN:
            return MOUSEEVENTF_LEFTDOWN;
        case WM_LBUTTONUP:
            return MOUSEEVENTF_LEFTUP;
        case WM_RBUTTONDOWN:
            return MOUSEEVENTF_RIGHTDOWN;
        case WM_RBUTTONUP:
            return MOUSEEVENTF_RIGHTUP;
        case WM_MBUTTONDOWN:
            return MOUSEEVENTF_MIDDLEDOWN;
        case WM_MBUTTONUP:
            return MOUSEEVENTF_MIDDLEUP;
        default:
            return 0;
    }
}

// SendInput's absolute coordinates: 0 to 65535 across the primary screen.
LONG Normalised(LONG value, int extent) {
    return extent > 1 ? static_cast<LONG>((static_cast<long long>(value) * 65535) / (extent - 1))
                      : 0;
}

}  // namespace

void EnableInjectedInput(bool /*enabled*/) {}

// alt is the system's to decide on Windows: it makes WM_SYS* messages from its own key
// state (Alt held, or F10), and an injected key cannot carry the flag by itself.
bool InjectKey(DWORD vkCode, DWORD scanCode, bool up, bool extended, bool /*alt*/) {
    const INPUT input =
        KeyInput(static_cast<WORD>(vkCode), static_cast<WORD>(scanCode), up, extended);
    return windows::InjectionObserver::Instance().SendAndObserve(input, 0);
}

bool InjectMouse(UINT message, LONG x, LONG y) {
    const DWORD flag = MouseFlag(message);
    if (flag == 0) {
        return false;
    }
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = Normalised(x, GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = Normalised(y, GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = flag | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return windows::InjectionObserver::Instance().SendAndObserve(input, message);
}

}  // namespace platform::testing
