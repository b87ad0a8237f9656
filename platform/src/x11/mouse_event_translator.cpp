#include "mouse_event_translator.h"

namespace platform::x11 {
namespace {

constexpr int kWheelDelta = 120;

// The wheel distance travels in the high word of mouseData as a signed 16-bit number.
DWORD WheelData(int delta) {
    return static_cast<DWORD>(static_cast<WORD>(static_cast<int16_t>(delta))) << 16;
}

}  // namespace

std::optional<MouseHookEvent> TranslateButton(unsigned button, bool press, POINT position,
                                              DWORD time) {
    MouseHookEvent result;
    switch (button) {
        case 1:
            result.message = press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            break;
        case 2:
            result.message = press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            break;
        case 3:
            result.message = press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            break;
        case 4:
        case 5:
            if (!press) {
                return std::nullopt;
            }
            result.message = WM_MOUSEWHEEL;
            result.event.mouseData = WheelData(button == 4 ? kWheelDelta : -kWheelDelta);
            break;
        default:
            return std::nullopt;
    }
    result.event.pt = position;
    result.event.time = time;
    return result;
}

}  // namespace platform::x11
