/*
 * Prepares one end-to-end run of the built editor. SetUp skips unless Xvfb and xdotool are
 * installed, makes the macro folder under a temporary data home, and starts a DesktopSession.
 * startEditor launches the editor on that display with the temporary folders and the host thread's
 * id, then waits for its window. TearDown kills an editor that is still running, stops the server,
 * and acquires a SingleInstance under the private temp folder.
 */
#include "EditorDesktopFixture.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include "startup/SingleInstance.h"

void EditorDesktop::SetUp() {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        // GTEST_SKIP in SetUp skips the test body as well.
        GTEST_SKIP() << "needs Xvfb and xdotool";
    }
    ASSERT_TRUE(privateTemp.isValid());
    ASSERT_TRUE(tempShared);
    ASSERT_TRUE(dataHome.isValid());
    folder = dataHome.path() + QStringLiteral("/ZNS-V40/UserData/0/zns/");
    ASSERT_TRUE(QDir().mkpath(folder));
    desktop = std::make_unique<DesktopSession>();
    ASSERT_FALSE(desktop->display().isEmpty()) << "Xvfb did not start";
}

void EditorDesktop::TearDown() {
    if (editor.state() != QProcess::NotRunning) {
        editor.kill();
        editor.waitForFinished(10000);
    }
    desktop.reset();
    // TMPDIR is set back to privateTemp before the SingleInstance is made, matching the TMPDIR the
    // editor was given.
    qputenv("TMPDIR", privateTemp.path().toUtf8());
    SingleInstance cleanup{QStringLiteral("26258AE5-3940-466D-8B0B-7C21B7C54EF8")};
    cleanup.acquire();
}

bool EditorDesktop::shareTempFolder(const QTemporaryDir& dir) {
    qunsetenv("XDG_RUNTIME_DIR");
    return dir.isValid() && qputenv("TMPDIR", dir.path().toUtf8());
}

QString EditorDesktop::startEditor() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), desktop->display());
    // Removing the Wayland display and any forced platform leaves DISPLAY to choose where the
    // editor's Qt connects.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("TMPDIR"), privateTemp.path());
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
    // On a real X server Qt loads system libraries (D-Bus, input methods) that keep
    // memory to the end; the editor's own leaks are checked by the in-process tests.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    editor.setProcessEnvironment(environment);
    // The host thread's id is passed as decimal text in the first argument.
    editor.start(QStringLiteral(KEYLOOM_EDITOR_PATH),
                 {QString::number(host.threadId()), QStringLiteral("1033")});
    if (!editor.waitForStarted(10000)) {
        return QString();
    }
    // Empty when the process did not start or no window with that title appeared in time.
    return desktop->findWindow(QStringLiteral("KeyLoom"));
}

QByteArray EditorDesktop::readMacro(const char* fileName) const {
    QFile file(folder + QString::fromLatin1(fileName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
