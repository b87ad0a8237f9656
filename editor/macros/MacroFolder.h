// The folder of macro files, "ZNS-V40/UserData/0/zns/" below the roaming application-data
// folder. The editor reads and writes it directly and never creates it.
#pragma once

#include <QString>

#include "MacroScript.h"
#include "NoReplaceRename.h"

class MacroFolder {
public:
    // The full path of the macro folder, ending with a separator; empty when the system
    // names no application-data folder.
    static QString locate();

    explicit MacroFolder(QString path);

    const QString& path() const { return folderPath; }

    // No macro comes near this size (a 90,000-step recording is about 1.5 MB); a bigger
    // file is not read at all.
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

    // Every "*.zns" entry (letter case ignored, hidden entries left out), sorted by name
    // ignoring letter case. Entries that cannot be opened as files, and files above
    // kMaxFileSize, are skipped.
    MacroScriptList loadAll() const;

    // Whether the folder holds an entry of that name, whatever it is (a dangling link too).
    bool contains(const QString& fileName) const;

    // Replaces the file atomically: a failed write leaves the old file as it was.
    bool write(const QString& fileName, const MacroScript& script) const;

    // Never replaces an entry at newFileName, even one that appears during the call.
    RenameResult rename(const QString& fileName, const QString& newFileName) const;

    // The result for the caller's information; the editor goes on either way.
    bool remove(const QString& fileName) const;

private:
    // An empty path would make every file name relative to the working directory.
    bool isKnown() const { return !folderPath.isEmpty(); }

    QString folderPath;
};
