// One macro: its file, its settings and its steps. Every field is text, exactly as the
// macro file holds it; numbers are converted only where a control shows them.
#pragma once

#include <QList>
#include <QString>

#include "steps/MacroStep.h"

struct MacroScript {
    QString fileName;  // directory entry inside the macro folder, with ".zns"
    QString name;      // display name: fileName without its extension
    QString scriptId;  // "ScriptID"
    QString repeats;   // "Repeats": the cycle count
    QString stopMode;  // "StopMode": "1" any key press stops, "0" stop when the key comes up
    MacroStepList steps;
};

using MacroScriptList = QList<MacroScript>;
