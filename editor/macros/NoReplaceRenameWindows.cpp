#include "NoReplaceRename.h"

#include <windows.h>

#include <QDir>

// Without MOVEFILE_REPLACE_EXISTING the system refuses a taken name in the same step.
RenameResult renameWithoutReplacing(const QString& from, const QString& to) {
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    if (MoveFileExW(source.c_str(), target.c_str(), 0)) {
        return RenameResult::Renamed;
    }
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? RenameResult::TargetExists
                                                                       : RenameResult::Failed;
}
