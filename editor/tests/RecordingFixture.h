// A window over a temporary data folder, recording input injected into the process's hook
// chains as a person would make it.
#pragma once

#include <QPoint>

#include <ostream>

#include "EditorFixture.h"
#include "MacroStep.h"

class QPushButton;
class QTreeView;

class RecordingFixture : public EditorFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    QPushButton* recordButton();
    QTreeView* stepView();
    // Clicks the record button as the program would see a left click on it.
    void clickRecord();
    // The steps the view shows now: the buffer while recording, the macro's steps after.
    MacroStepList shownSteps();

    // Key and button events, delivered on the GUI thread; each must pass on unswallowed.
    void press(int vk, int scan, bool extended = false);
    void release(int vk, int scan, bool extended = false);
    void mouse(unsigned message);
    // A mouse event at a point of the window, in screen coordinates as the system reports it.
    void mouseAt(unsigned message, QPoint point);
    // Where the pointer is, as the window's hit test learns it; point is inside the window.
    void pointerAt(QPoint point);
};

// Steps read as "Action value" in failure messages.
void PrintTo(const MacroStep& step, std::ostream* out);
