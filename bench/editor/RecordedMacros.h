// Macro folders as a long-time user has them: copies of one long recording, key presses of
// "Page Up" with pauses between, the way the recorder writes them.
#pragma once

#include <QFile>
#include <QString>

#include "macros/MacroFileFormat.h"
#include "macros/MacroScript.h"

namespace bench {

inline MacroScript RecordedMacro(int steps) {
    MacroScript script;
    script.scriptId = QStringLiteral("0D1E2F3A-4B5C-6d7e-8F90-A1B2C3D4E5F6");
    script.repeats = QStringLiteral("1");
    script.stopMode = QStringLiteral("1");
    for (int step = 0; step < steps / 4; ++step) {
        script.steps.append({QStringLiteral("KeyDown"), QStringLiteral("\"Page Up\"")});
        script.steps.append({QStringLiteral("Delay"), QString::number(step * 7)});
        script.steps.append({QStringLiteral("KeyUp"), QStringLiteral("\"Page Up\"")});
        script.steps.append({QStringLiteral("Delay"), QStringLiteral("50")});
    }
    return script;
}

// count copies of a recording of steps steps in folder (ending with a separator), named
// Macro0.zns, Macro1.zns and on.
inline void WriteRecordedMacros(const QString& folder, int count, int steps) {
    MacroScript script = RecordedMacro(steps);
    for (int i = 0; i < count; ++i) {
        script.name = QStringLiteral("Macro%1").arg(i);
        QFile file(folder + script.name + QStringLiteral(".zns"));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(MacroFileFormat::serialize(script));
        }
    }
}

}  // namespace bench
