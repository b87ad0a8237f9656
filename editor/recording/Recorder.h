// A recording: the system-wide keyboard and mouse hooks and the state between their events,
// turned into macro steps. The hooks run on the GUI thread that installed them, inside its
// message pump; no event is ever swallowed.
#pragma once

#include <windows.h>

#include <QObject>
#include <QString>

#include <cstdint>
#include <map>

#include "HookHandle.h"
#include "KeyNameTable.h"
#include "MacroStep.h"
#include "RecordButtonHoverTracker.h"

class QWidget;

class Recorder : public QObject {
    Q_OBJECT

public:
    // How the pause before an event becomes a step.
    enum class Pauses {
        Measured,  // the measured pause, in ms
        Default,   // the default pause text, whatever was measured
        None,      // measured, and dropped
    };

    // Follows the pointer over recordButton, a child of window, so that the click stopping a
    // recording is not recorded.
    Recorder(QWidget* window, QWidget* recordButton);
    // Removes the hooks: no event reaches a recorder that is gone.
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Installs both hooks on the calling thread and starts a new recording: the first event
    // gets no pause before it, and no key counts as held. False, with no hook left installed,
    // when either hook cannot be installed. Only one recorder of the process records at a
    // time.
    bool start(Pauses pauses, const QString& defaultPause);
    // Removes both hooks (keyboard first); nothing happens when none are installed.
    void stop();
    bool isRecording() const { return recording; }

    // Whether the pointer was last over the record button.
    bool recordButtonHovered() const { return hovered; }
    void setRecordButtonHovered(bool over) { hovered = over; }

    // The hook procedures' way in.
    void keyEvent(WPARAM message, const KBDLLHOOKSTRUCT& key);
    void mouseEvent(WPARAM message, const MSLLHOOKSTRUCT& event);
    HHOOK keyboardHookHandle() const { return keyboardHook.get(); }
    HHOOK mouseHookHandle() const { return mouseHook.get(); }

signals:
    // One step of the running recording, in the order the events came. Key codes without a
    // name make no step.
    void stepRecorded(const MacroStep& step);

private:
    void notePauseBeforeDown();
    void notePauseBeforeUp();
    void recordPause(int elapsedMs);
    void recordKey(const char* action, int vk);
    void recordButton(WPARAM message);

    QWidget* recordButtonWidget;
    RecordButtonHoverTracker hoverTracker;
    KeyNameTable keyNames;
    HookHandle keyboardHook;
    HookHandle mouseHook;
    bool recording = false;
    bool hovered = false;
    Pauses pauses = Pauses::Measured;
    QString defaultPause;
    // No down event has ended the first pause of this recording yet.
    bool firstEvent = false;
    // Time of day in ms of the last recorded event, or of the start.
    int lastEventTime = 0;
    // Scan code to extended flag of every key that went down and has not come up: a key-down
    // found here is an auto-repeat.
    std::map<uint32_t, uint32_t> pressedKeys;
};
