// The macro folder below a temporary data folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "macros/MacroFileFormat.h"
#include "macros/MacroFolder.h"

namespace {

// Points XDG_DATA_HOME at a fresh temporary folder for each test, so locate() resolves below it.
// It also keeps the macro folder path that locate() is expected to give.
class MacroFolderTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dataHome.isValid());
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
        // The path ends with a slash, and locate() must return exactly this string, slash
        // included.
        folderPath = dataHome.path() + QStringLiteral("/ZNS-V40/UserData/0/zns/");
    }

    void makeFolder() { ASSERT_TRUE(QDir().mkpath(folderPath)); }

    // The QFile closes when it leaves scope, so the bytes are on disk before the folder reads
    // them.
    void writeFile(const QString& name, const QByteArray& content) {
        QFile file(folderPath + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QByteArray readFile(const QString& name) {
        QFile file(folderPath + name);
        // A missing or unreadable file reads as empty bytes, so a comparison with expected content
        // fails instead of aborting.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dataHome;
    QString folderPath;
};

TEST_F(MacroFolderTest, LivesBelowTheDataFolderAndIsNeverCreated) {
    EXPECT_EQ(MacroFolder::locate(), folderPath);
    const MacroFolder folder(MacroFolder::locate());
    // On the missing folder, loadAll gives an empty list and write fails rather than creating the
    // folder, as the check on ZNS-V40 confirms.
    EXPECT_TRUE(folder.loadAll().isEmpty());
    MacroScript script;
    script.name = QStringLiteral("Macro1");
    EXPECT_FALSE(folder.write(QStringLiteral("Macro1.zns"), script));
    EXPECT_FALSE(QDir(dataHome.path() + QStringLiteral("/ZNS-V40")).exists());
}

TEST_F(MacroFolderTest, ListsZnsEntriesByNameIgnoringCase) {
    makeFolder();
    const QByteArray body("[General]\r\n\r\n[Script]\r\n");
    // Only names ending in .zns, in any case, count. notes.txt has another extension, zns has
    // none, and .hidden.zns is left out as a hidden file.
    for (const char* name : {"b.zns", "A.ZNS", "c.Zns", "notes.txt", ".hidden.zns", "zns"}) {
        writeFile(QString::fromLatin1(name), body);
    }
    // A directory with a macro-like name must not be loaded either.
    ASSERT_TRUE(QDir().mkpath(folderPath + QStringLiteral("folder.zns")));

    const MacroScriptList scripts = MacroFolder(folderPath).loadAll();
    QStringList files;
    QStringList names;
    for (const MacroScript& script : scripts) {
        files << script.fileName;
        names << script.name;
    }
    EXPECT_EQ(files, (QStringList{"A.ZNS", "b.zns", "c.Zns"}));
    EXPECT_EQ(names, (QStringList{"A", "b", "c"}));
}

TEST_F(MacroFolderTest, WritesTheWholeFileAndLeavesNoTemporaryFiles) {
    makeFolder();
    // The old file is larger than what gets written, so a write that did not truncate would leave
    // trailing x bytes.
    writeFile(QStringLiteral("m.zns"), QByteArray(4096, 'x'));
    MacroScript script;
    script.name = QStringLiteral("m");
    script.repeats = QStringLiteral("1");
    ASSERT_TRUE(MacroFolder(folderPath).write(QStringLiteral("m.zns"), script));
    EXPECT_EQ(readFile(QStringLiteral("m.zns")), MacroFileFormat::serialize(script));
    // Hidden entries are listed too, so a leftover temporary file of any name, dot-prefixed or
    // not, would show up here.
    EXPECT_EQ(QDir(folderPath).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("m.zns")});
}

// Under a umask that takes nothing away, a new macro file is still its user's only; a
// replaced one keeps whatever mode its user gave it, and a renamed one keeps its mode too.
TEST_F(MacroFolderTest, NewFilesAreUserOnlyAndReplacedFilesKeepTheirMode) {
    makeFolder();
    struct Case {
        const char* what;
        int existingMode;  // -1: no file yet
        mode_t expected;
    };
    const Case cases[] = {
        {"new file", -1, 0600},
        {"replaced file of the user's own wider mode", 0644, 0644},
        {"replaced file shared with the group", 0640, 0640},
    };
    // With the umask cleared, the 0600 of a new file must come from the writer itself and not from
    // the mask.
    const mode_t savedMask = umask(0);
    const MacroFolder folder(folderPath);
    MacroScript script;
    script.name = QStringLiteral("Macro1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("Mode%1.zns").arg(c.existingMode);
        const QByteArray path = QFile::encodeName(folderPath + name);
        if (c.existingMode >= 0) {
            writeFile(name, "old");
            ASSERT_EQ(chmod(path.constData(), static_cast<mode_t>(c.existingMode)), 0);
        }
        EXPECT_TRUE(folder.write(name, script));
        struct stat info;
        ASSERT_EQ(stat(path.constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.expected);
        EXPECT_NE(readFile(name), QByteArray("old"));

        const QString renamed = QStringLiteral("Renamed%1.zns").arg(c.existingMode);
        ASSERT_EQ(folder.rename(name, renamed), RenameResult::Renamed);
        ASSERT_EQ(stat(QFile::encodeName(folderPath + renamed).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.expected);
    }
    umask(savedMask);
}

TEST_F(MacroFolderTest, RenameNeverReplacesAnotherFile) {
    makeFolder();
    writeFile(QStringLiteral("a.zns"), "first");
    writeFile(QStringLiteral("b.zns"), "second");
    // A symbolic link to a file that does not exist still occupies its name.
    ASSERT_TRUE(QFile::link(folderPath + QStringLiteral("nowhere"),
                            folderPath + QStringLiteral("dangling.zns")));
    const MacroFolder folder(folderPath);
    EXPECT_TRUE(folder.contains(QStringLiteral("b.zns")));
    // contains sees the dangling link, so existence is judged by the name itself and not by the
    // link's target.
    EXPECT_TRUE(folder.contains(QStringLiteral("dangling.zns")));
    EXPECT_FALSE(folder.contains(QStringLiteral("c.zns")));
    EXPECT_EQ(folder.rename(QStringLiteral("a.zns"), QStringLiteral("b.zns")),
              RenameResult::TargetExists);
    // Renaming onto the dangling link is refused as well, so neither b.zns nor the link is
    // replaced.
    EXPECT_EQ(folder.rename(QStringLiteral("a.zns"), QStringLiteral("dangling.zns")),
              RenameResult::TargetExists);
    EXPECT_EQ(readFile(QStringLiteral("b.zns")), QByteArray("second"));
    EXPECT_EQ(readFile(QStringLiteral("a.zns")), QByteArray("first"));
    EXPECT_EQ(folder.rename(QStringLiteral("missing.zns"), QStringLiteral("d.zns")),
              RenameResult::Failed);
    // With a free target the rename succeeds and moves the content: c.zns holds "first" and a.zns
    // is gone.
    EXPECT_EQ(folder.rename(QStringLiteral("a.zns"), QStringLiteral("c.zns")),
              RenameResult::Renamed);
    EXPECT_EQ(readFile(QStringLiteral("c.zns")), QByteArray("first"));
    EXPECT_FALSE(QFile::exists(folderPath + QStringLiteral("a.zns")));
    EXPECT_TRUE(folder.remove(QStringLiteral("c.zns")));
    EXPECT_FALSE(QFile::exists(folderPath + QStringLiteral("c.zns")));
}

// A file far bigger than any macro (here sparse, so it costs no disk) is skipped by its
// size without being read; the macros beside it load as usual.
TEST_F(MacroFolderTest, FilesAboveTheSizeLimitAreSkipped) {
    makeFolder();
    // A normal macro sits beside the oversized files, and its fields are checked below to show it
    // was really parsed.
    const QByteArray body("[General]\r\nRepeats=4\r\n\r\n[Script]\r\nKeyDown \"A\"\r\n");
    writeFile(QStringLiteral("a.zns"), body);
    writeFile(QStringLiteral("c.zns"), body);
    const struct {
        const char* name;
        qint64 size;
        bool loaded;
    } cases[] = {
        {"at-limit.zns", MacroFolder::kMaxFileSize, true},
        {"above-limit.zns", MacroFolder::kMaxFileSize + 1, false},
        {"huge.zns", qint64{1} << 40, false},
    };
    // resize extends the empty file without writing data, so even 1 << 40 bytes
    // (1,099,511,627,776) is created quickly.
    for (const auto& sized : cases) {
        QFile file(folderPath + QString::fromLatin1(sized.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(sized.size)) << sized.name;
    }
    QStringList files;
    for (const MacroScript& script : MacroFolder(folderPath).loadAll()) {
        files << script.fileName;
        if (script.fileName == QLatin1String("a.zns")) {
            EXPECT_EQ(script.repeats, QStringLiteral("4"));
            EXPECT_EQ(script.steps.size(), 1);
        }
    }
    // The expected files are a.zns, at-limit.zns and c.zns. The at-limit file is all zero bytes,
    // but it still loads because a size equal to kMaxFileSize is allowed.
    QStringList expected{QStringLiteral("a.zns")};
    for (const auto& sized : cases) {
        if (sized.loaded) {
            expected << QString::fromLatin1(sized.name);
        }
    }
    expected << QStringLiteral("c.zns");
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(files, expected);
}

TEST_F(MacroFolderTest, AnUnknownFolderNeverFallsBackToTheWorkingDirectory) {
    const QString previous = QDir::currentPath();
    // The working directory is now the data folder, so an operation that resolved an empty folder
    // path against it would touch the files checked below.
    ASSERT_TRUE(QDir::setCurrent(dataHome.path()));
    QFile oldFile(dataHome.path() + QStringLiteral("/old.zns"));
    ASSERT_TRUE(oldFile.open(QIODevice::WriteOnly));
    oldFile.close();
    // An empty folder path, for which every operation must fail rather than act on the working
    // directory.
    const MacroFolder folder{QString()};
    MacroScript script;
    EXPECT_FALSE(folder.write(QStringLiteral("m.zns"), script));
    EXPECT_TRUE(folder.loadAll().isEmpty());
    // old.zns exists in the working directory, so a remove resolved against it would succeed;
    // instead it must return false and leave the file in place.
    EXPECT_FALSE(folder.remove(QStringLiteral("old.zns")));
    EXPECT_FALSE(QFile::exists(dataHome.path() + QStringLiteral("/m.zns")));
    EXPECT_TRUE(QFile::exists(dataHome.path() + QStringLiteral("/old.zns")));
    QDir::setCurrent(previous);
}

}  // namespace
