#include "MacroFolder.h"

#include <windows.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <utility>

#include "DataFolderNames.h"
#include "MacroFileFormat.h"

QString MacroFolder::locate() {
    std::array<wchar_t, MAX_PATH + 1> appData{};
    if (!SHGetSpecialFolderPathW(nullptr, appData.data(), CSIDL_APPDATA, FALSE) ||
        appData[0] == L'\0') {
        return QString();
    }
    const QString root = QString::fromWCharArray(appData.data());
    using namespace keyloom::data;
    const QString below = QStringList{QString(),
                                      QString::fromLatin1(kBaseFolder.data()),
                                      QString::fromLatin1(kUserArea.data()),
                                      QString::number(kMacroUser),
                                      QString::fromLatin1(kMacroFolder.data()),
                                      QString()}
                              .join(QLatin1Char('/'));
    return QDir::toNativeSeparators(root + below);
}

MacroFolder::MacroFolder(QString path) : folderPath(std::move(path)) {}

MacroScriptList MacroFolder::loadAll() const {
    MacroScriptList scripts;
    if (!isKnown()) {
        return scripts;
    }
    const QDir folder(folderPath);
    const QStringList entries =
        folder.entryList({QStringLiteral("*.zns")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                         QDir::Name | QDir::IgnoreCase);
    for (const QString& entry : entries) {
        const QString filePath = folderPath + entry;
        if (QFileInfo(filePath).isDir()) {
            continue;
        }
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        scripts.append(MacroFileFormat::parse(file.readAll(), entry));
    }
    return scripts;
}

bool MacroFolder::write(const QString& fileName, const MacroScript& script) const {
    if (!isKnown()) {
        return false;
    }
    // Macros hold recorded keystrokes: a new file is for its user only, whatever the umask;
    // a replaced file keeps the mode it has (the save file carries it over).
    const QString path = folderPath + fileName;
    const bool replacing = QFileInfo::exists(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (!replacing && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    const QByteArray content = MacroFileFormat::serialize(script);
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool MacroFolder::rename(const QString& fileName, const QString& newFileName) const {
    return isKnown() && QFile::rename(folderPath + fileName, folderPath + newFileName);
}

bool MacroFolder::remove(const QString& fileName) const {
    return isKnown() && QFile::remove(folderPath + fileName);
}
