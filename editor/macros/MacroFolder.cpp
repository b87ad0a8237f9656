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

namespace {

// The whole file when it holds at most limit bytes. A bigger one is refused by its size before
// any reading, and one that grows past the limit while it is read is refused too.
bool readBounded(QFile& file, qint64 limit, QByteArray& content) {
    const qint64 size = file.size();
    if (size > limit) {
        return false;
    }
    // One byte more than expected tells whether the file grew meanwhile.
    content.resize(static_cast<int>(size) + 1);
    qint64 filled = 0;
    for (;;) {
        const qint64 wanted = content.size() - filled;
        const qint64 got = file.read(content.data() + filled, wanted);
        if (got < 0) {
            return false;
        }
        filled += got;
        if (filled > limit) {
            return false;
        }
        if (got == 0) {
            break;
        }
        if (got < wanted) {
            // QFile reads until it has all it asked for, meets the end or fails. Once the size
            // found before reading is in, less than asked is the end, and asking again would
            // cost every file a call more; short of that size, ask again to tell which.
            if (filled >= size) {
                break;
            }
            continue;
        }
        content.resize(static_cast<int>(qMin(limit + 1, 2 * filled)));
    }
    content.resize(static_cast<int>(filled));
    return true;
}

}  // namespace

MacroScriptList MacroFolder::loadAll() const {
    MacroScriptList scripts;
    if (!isKnown()) {
        return scripts;
    }
    // Files only: a folder or anything else named "*.zns" is no macro.
    const QStringList entries =
        QDir(folderPath)
            .entryList({QStringLiteral("*.zns")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    QByteArray content;
    MacroFileFormat::Reader reader;
    for (const QString& entry : entries) {
        QFile file(folderPath + entry);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ||
            !readBounded(file, kMaxFileSize, content)) {
            continue;
        }
        scripts.append(reader.parse(content, entry));
    }
    return scripts;
}

bool MacroFolder::contains(const QString& fileName) const {
    const QFileInfo entry(folderPath + fileName);
    return isKnown() && (entry.exists() || entry.isSymLink());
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

RenameResult MacroFolder::rename(const QString& fileName, const QString& newFileName) const {
    if (!isKnown()) {
        return RenameResult::Failed;
    }
    return renameWithoutReplacing(folderPath + fileName, folderPath + newFileName);
}

bool MacroFolder::remove(const QString& fileName) const {
    return isKnown() && QFile::remove(folderPath + fileName);
}
