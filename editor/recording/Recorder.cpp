#include "Recorder.h"

#include <QApplication>
#include <QWidget>

#include <utility>

#include "TimeOfDay.h"

namespace {

// The recorder whose hooks are installed: the hook procedures get no context argument.
// Set and read on the GUI thread only.
Recorder* hookedRecorder = nullptr;

LRESULT CALLBACK keyboardHookProc(int code, WPARAM message, LPARAM event) {
    Recorder* recorder = hookedRecorder;
    if (recorder == nullptr) {
        return CallNextHookEx(nullptr, code, message, event);
    }
    const HHOOK self = recorder->keyboardHookHandle();
    if (code >= 0) {
        recorder->keyEvent(message, *reinterpret_cast<const KBDLLHOOKSTRUCT*>(event));
    }
    return CallNextHookEx(self, code, message, event);
}

LRESULT CALLBACK mouseHookProc(int code, WPARAM message, LPARAM event) {
    Recorder* recorder = hookedRecorder;
    if (recorder == nullptr) {
        return CallNextHookEx(nullptr, code, message, event);
    }
    const HHOOK self = recorder->mouseHookHandle();
    if (code >= 0) {
        recorder->mouseEvent(message, *reinterpret_cast<const MSLLHOOKSTRUCT*>(event));
    }
    return CallNextHookEx(self, code, message, event);
}

}  // namespace

Recorder::Recorder(QWidget* window, QWidget* recordButton)
    : recordButtonWidget(recordButton), hoverTracker(window, recordButton) {
    connect(&hoverTracker, &RecordButtonHoverTracker::hoverChanged, this,
            &Recorder::setRecordButtonHovered);
    keyNames.buildKeyNames();
}

Recorder::~Recorder() {
    stop();
}

bool Recorder::start(Pauses pauseRule, const QString& defaultPauseText) {
    if (recording) {
        stop();
    }
    if (hookedRecorder != nullptr) {
        return false;  // another recorder's hooks would lose their way in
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
    hookedRecorder = this;
    pauses = pauseRule;
    defaultPause = defaultPauseText;
    firstEvent = true;
    // A key released while no hook watched would otherwise pass for held, and its next
    // press for an auto-repeat.
    pressedKeys.clear();
    recording = true;
    lastEventTime = TimeOfDay::nowMs();
    return true;
}

void Recorder::stop() {
    keyboardHook.reset();
    mouseHook.reset();
    recording = false;
    if (hookedRecorder == this) {
        hookedRecorder = nullptr;
    }
}

void Recorder::keyEvent(WPARAM message, const KBDLLHOOKSTRUCT& key) {
    const int vk = static_cast<int>(key.vkCode);
    const uint32_t scan = key.scanCode;
    const uint32_t extended = key.flags & LLKHF_EXTENDED;
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        const auto held = pressedKeys.find(scan);
        if (held != pressedKeys.end() && held->second == extended) {
            return;  // an auto-repeat of a held key
        }
        notePauseBeforeDown();
        recordKey("KeyDown", vk);
        pressedKeys[scan] = extended;
    } else if (message == WM_KEYUP || message == WM_SYSKEYUP) {
        notePauseBeforeUp();
        recordKey("KeyUp", vk);
        pressedKeys.erase(scan);
    }
}

void Recorder::mouseEvent(WPARAM message, const MSLLHOOKSTRUCT& event) {
    if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) && !hovered) {
        // The window may not have heard yet that the pointer entered the button: the system
        // reports the crossing apart from the click, so ask where the click is.
        hovered = QApplication::widgetAt(event.pt.x, event.pt.y) == recordButtonWidget;
    }
    recordButton(message);
}

void Recorder::recordButton(WPARAM message) {
    switch (message) {
        case WM_LBUTTONDOWN:
            // The click that stops the recording is not part of it.
            if (!hovered) {
                notePauseBeforeDown();
                emit stepRecorded({QStringLiteral("LeftDown"), QString()});
            }
            break;
        case WM_LBUTTONUP:
            if (!hovered) {
                notePauseBeforeUp();
                emit stepRecorded({QStringLiteral("LeftUp"), QString()});
            }
            break;
        case WM_RBUTTONDOWN:
            notePauseBeforeDown();
            emit stepRecorded({QStringLiteral("RightDown"), QString()});
            break;
        case WM_RBUTTONUP:
            notePauseBeforeUp();
            emit stepRecorded({QStringLiteral("RightUp"), QString()});
            break;
        default:
            break;  // movement, wheel, other buttons and double clicks make no step
    }
}

// Ends the pause before a down event: the recording's first one has no pause before it.
void Recorder::notePauseBeforeDown() {
    if (firstEvent) {
        firstEvent = false;
    } else {
        recordPause(TimeOfDay::pauseBetween(lastEventTime, TimeOfDay::nowMs()));
    }
    lastEventTime = TimeOfDay::nowMs();
}

// An up event is always preceded by its pause, even as the recording's first event: the key
// or button was down before the recording started.
void Recorder::notePauseBeforeUp() {
    recordPause(TimeOfDay::pauseBetween(lastEventTime, TimeOfDay::nowMs()));
    lastEventTime = TimeOfDay::nowMs();
}

void Recorder::recordPause(int elapsedMs) {
    switch (pauses) {
        case Pauses::Measured:
            emit stepRecorded({QStringLiteral("Delay"), QString::number(elapsedMs)});
            break;
        case Pauses::Default:
            emit stepRecorded({QStringLiteral("Delay"), defaultPause});
            break;
        case Pauses::None:
            break;
    }
}

void Recorder::recordKey(const char* action, int vk) {
    if (keyNames.contains(vk)) {
        emit stepRecorded({QString::fromLatin1(action), keyNames.name(vk)});
    }
}
