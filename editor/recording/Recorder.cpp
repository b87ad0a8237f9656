#include "RecordHooks.h"

#include <QString>

#include <utility>

#include "MainWindow.h"
#include "ProcessWide.h"
#include "TimeOfDay.h"

namespace {

// Ends the pause before a down event: the recording's first one has no pause before it.
void notePauseBeforeDown() {
    if (firstEvent) {
        firstEvent = false;
    } else {
        mainWindowInstance->recordDelay(TimeOfDay::pauseBetween(lastEventTime, TimeOfDay::nowMs()));
    }
    lastEventTime = TimeOfDay::nowMs();
}

// An up event is always preceded by its pause, even as the recording's first event: the
// key or button was down before the recording started.
void notePauseBeforeUp() {
    mainWindowInstance->recordDelay(TimeOfDay::pauseBetween(lastEventTime, TimeOfDay::nowMs()));
    lastEventTime = TimeOfDay::nowMs();
}

void recordKeyEvent(WPARAM message, const KBDLLHOOKSTRUCT& key) {
    const int vk = static_cast<int>(key.vkCode);
    const uint32_t scan = key.scanCode;
    const uint32_t extended = key.flags & LLKHF_EXTENDED;
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        const auto held = pressedKeys.find(scan);
        if (held != pressedKeys.end() && held->second == extended) {
            return;  // an auto-repeat of a held key
        }
        notePauseBeforeDown();
        mainWindowInstance->recordKeyDown(vk);
        pressedKeys[scan] = extended;
    } else if (message == WM_KEYUP || message == WM_SYSKEYUP) {
        notePauseBeforeUp();
        mainWindowInstance->recordKeyUp(vk);
        pressedKeys.erase(scan);
    }
}

void recordMouseEvent(WPARAM message) {
    switch (message) {
        case WM_LBUTTONDOWN:
            // The click that stops the recording is not part of it.
            if (!recordButtonHovered) {
                notePauseBeforeDown();
                mainWindowInstance->recordMouse(QStringLiteral("LeftDown"));
            }
            break;
        case WM_LBUTTONUP:
            if (!recordButtonHovered) {
                notePauseBeforeUp();
                mainWindowInstance->recordMouse(QStringLiteral("LeftUp"));
            }
            break;
        case WM_RBUTTONDOWN:
            notePauseBeforeDown();
            mainWindowInstance->recordMouse(QStringLiteral("RightDown"));
            break;
        case WM_RBUTTONUP:
            notePauseBeforeUp();
            mainWindowInstance->recordMouse(QStringLiteral("RightUp"));
            break;
        default:
            break;  // movement, wheel, other buttons and double clicks make no step
    }
}

}  // namespace

bool installRecordHooks() {
    if (recordHooksActive) {
        removeRecordHooks();
    }
    const HMODULE module = GetModuleHandleW(nullptr);
    HookHandle keyboard(SetWindowsHookExW(WH_KEYBOARD_LL, keyboardHookProc, module, 0));
    if (!keyboard) {
        return false;
    }
    HookHandle mouse(SetWindowsHookExW(WH_MOUSE_LL, mouseHookProc, module, 0));
    if (!mouse) {
        return false;  // the keyboard hook goes with its handle
    }
    keyboardHook = std::move(keyboard);
    mouseHook = std::move(mouse);
    firstEvent = true;
    // A key released while no hook watched would otherwise pass for held, and its next
    // press for an auto-repeat.
    pressedKeys.clear();
    recordHooksActive = true;
    lastEventTime = TimeOfDay::nowMs();
    return true;
}

void removeRecordHooks() {
    keyboardHook.reset();
    mouseHook.reset();
    recordHooksActive = false;
}

LRESULT CALLBACK keyboardHookProc(int code, WPARAM message, LPARAM event) {
    if (code >= 0 && mainWindowInstance != nullptr) {
        recordKeyEvent(message, *reinterpret_cast<const KBDLLHOOKSTRUCT*>(event));
    }
    return CallNextHookEx(keyboardHook.get(), code, message, event);
}

LRESULT CALLBACK mouseHookProc(int code, WPARAM message, LPARAM event) {
    if (code >= 0 && mainWindowInstance != nullptr) {
        if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) && !recordButtonHovered) {
            // The window may not have heard yet that the pointer entered the button: the
            // system reports the crossing apart from the click, so ask where the click is.
            const POINT at = reinterpret_cast<const MSLLHOOKSTRUCT*>(event)->pt;
            recordButtonHovered = mainWindowInstance->isOverRecordButton(at.x, at.y);
        }
        recordMouseEvent(message);
    }
    return CallNextHookEx(mouseHook.get(), code, message, event);
}
