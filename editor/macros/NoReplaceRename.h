// Renaming a file without ever replacing another one, the check and the rename in one step,
// so that a file appearing at the new name meanwhile survives.
#pragma once

#include <QString>

enum class RenameResult {
    Renamed,
    TargetExists,  // a file (or any entry) already has the new name; nothing changed
    Failed,        // any other reason, for instance a name the file system does not allow
};

RenameResult renameWithoutReplacing(const QString& from, const QString& to);
