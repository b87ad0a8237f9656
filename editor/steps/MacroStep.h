// One step of a macro. Every field is text, exactly as the macro file holds it.
#pragma once

#include <QString>
#include <QVector>

struct MacroStep {
    QString action;  // "KeyDown", "KeyUp", "LeftDown", "LeftUp", "RightDown", "RightUp", "Delay"
    QString value;   // quoted key name, empty, or a pause in decimal milliseconds

    bool operator==(const MacroStep& other) const {
        return action == other.action && value == other.value;
    }
};

// Two shared strings: a step moves as its bytes, so a list of them is one contiguous block
// rather than one allocation per step (a long recording holds tens of thousands).
Q_DECLARE_TYPEINFO(MacroStep, Q_MOVABLE_TYPE);

using MacroStepList = QVector<MacroStep>;
