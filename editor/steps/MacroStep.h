// One step of a macro. Every field is text, exactly as the macro file holds it.
#pragma once

#include <QList>
#include <QString>

struct MacroStep {
    QString action;  // "KeyDown", "KeyUp", "LeftDown", "LeftUp", "RightDown", "RightUp", "Delay"
    QString value;   // quoted key name, empty, or a pause in decimal milliseconds

    bool operator==(const MacroStep& other) const {
        return action == other.action && value == other.value;
    }
};

using MacroStepList = QList<MacroStep>;
