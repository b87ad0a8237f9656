// The built program, started as a host starts it: one editor at a time, and a clear word
// instead of a crash without a display.
#include <gtest/gtest.h>

#include <windows.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "OtherUserSegment.h"
#include "startup/SingleInstance.h"

namespace {

const char kInstanceKey[] = "26258AE5-3940-466D-8B0B-7C21B7C54EF8";

class EditorProcess : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(privateTemp.isValid());
        ASSERT_TRUE(dataHome.isValid());
        // The single-instance lock and the queues live in the user's folder under TMPDIR
        // (with no runtime folder): a private one keeps this test apart from any editor the
        // user runs and from tests running beside it. This process looks there too.
        qputenv("TMPDIR", privateTemp.path().toUtf8());
        qunsetenv("XDG_RUNTIME_DIR");
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("LSAN_OPTIONS"),
                           QStringLiteral("suppressions=" KEYLOOM_LEAK_SUPPRESSIONS));
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           QStringLiteral("fast_unwind_on_malloc=0"));
    }

    void TearDown() override {
        for (auto& editor : editors) {
            editor->kill();
            editor->waitForFinished(10000);
        }
        // Killed editors leave their segment behind; take it away with them.
        qputenv("TMPDIR", privateTemp.path().toUtf8());
        SingleInstance cleanup{QString::fromLatin1(kInstanceKey)};
        cleanup.acquire();
    }

    QProcess& start(const QStringList& arguments) {
        editors.push_back(std::make_unique<QProcess>());
        QProcess& editor = *editors.back();
        editor.setProcessEnvironment(environment);
        editor.start(QStringLiteral(KEYLOOM_EDITOR_PATH), arguments);
        EXPECT_TRUE(editor.waitForStarted(10000));
        return editor;
    }

    // The editor's GUI thread is its main thread, whose id is the process id: once its
    // queue takes posts, the window is up.
    static bool isServing(const QProcess& editor) {
        return PostThreadMessageW(static_cast<DWORD>(editor.processId()), WM_NULL, 0, 0) != 0;
    }

    static bool waitUntilServing(QProcess& editor) {
        const QDeadlineTimer deadline(20000);
        while (!isServing(editor)) {
            if (deadline.hasExpired() || editor.waitForFinished(20)) {
                return false;
            }
        }
        return true;
    }

    QTemporaryDir privateTemp;
    QTemporaryDir dataHome;
    QProcessEnvironment environment;
    std::vector<std::unique_ptr<QProcess>> editors;
};

TEST_F(EditorProcess, SecondEditorEndsAtOnceWithZeroAndTheFirstGoesOn) {
    QProcess& first = start({QStringLiteral("0"), QStringLiteral("1033")});
    ASSERT_TRUE(waitUntilServing(first)) << first.readAllStandardError().toStdString();

    QProcess& second = start({QStringLiteral("0"), QStringLiteral("1033")});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(isServing(first));
}

TEST_F(EditorProcess, SegmentOfACrashedEditorDoesNotLockTheNextOneOut) {
    QProcess& crashed = start({});
    ASSERT_TRUE(waitUntilServing(crashed));
    crashed.kill();
    ASSERT_TRUE(crashed.waitForFinished(10000));

    QProcess& next = start({QStringLiteral("0"), QStringLiteral("2052")});
    EXPECT_TRUE(waitUntilServing(next)) << next.readAllStandardError().toStdString();
    EXPECT_EQ(next.state(), QProcess::Running);
}

// Ctrl+C, a terminal that closes and the session's end stop the editor as its close button
// does. Killed, it would leave its segment in the system for good.
TEST_F(EditorProcess, AStopSignalEndsItAsTheCloseButtonDoesAndTakesItsSegment) {
    const QByteArray keyFile =
        QFile::encodeName(SingleInstance(QString::fromLatin1(kInstanceKey)).nativeKey());
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sigabbrev_np(signal));
        QProcess& editor = start({QStringLiteral("0"), QStringLiteral("1033")});
        ASSERT_TRUE(waitUntilServing(editor)) << editor.readAllStandardError().toStdString();
        const int segment = shmget(ftok(keyFile.constData(), 'Q'), 0, 0);
        ASSERT_GE(segment, 0);

        ASSERT_EQ(kill(static_cast<pid_t>(editor.processId()), signal), 0);
        ASSERT_TRUE(editor.waitForFinished(10000));
        EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(editor.exitCode(), 0) << editor.readAllStandardError().toStdString();
        shmid_ds status{};
        EXPECT_NE(shmctl(segment, IPC_STAT, &status), 0) << "the segment is still there";
    }
}

// Another user (nobody) holds a segment under the very System V key this user's editor
// gets, as a colliding key file inode would give it: attached by a running process, or
// left behind by a killed one. This user's editor starts all the same.
TEST_F(EditorProcess, AnotherUsersSegmentOnTheEditorsKeyDoesNotStopIt) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user (nobody)";
    }
    // Shared as /tmp is, so that the other user can make the key file.
    ASSERT_EQ(chmod(QFile::encodeName(privateTemp.path()).constData(), 01777), 0);
    const QByteArray keyFile =
        QFile::encodeName(SingleInstance(QString::fromLatin1(kInstanceKey)).nativeKey());
    using Holder = OtherUserSegment::Holder;
    for (const Holder holder : {Holder::kRunning, Holder::kLeftBehind}) {
        SCOPED_TRACE(holder == Holder::kRunning ? "running" : "left behind");
        const OtherUserSegment theirs(keyFile, holder);
        ASSERT_GE(theirs.id(), 0);
        QProcess& editor = start({QStringLiteral("0"), QStringLiteral("1033")});
        EXPECT_TRUE(waitUntilServing(editor)) << editor.readAllStandardError().toStdString();
        editor.kill();
        editor.waitForFinished(10000);
    }
}

TEST_F(EditorProcess, WithoutAnXDisplayItSaysHowToRunIt) {
    // No Qt Wayland plug-in is installed: a Wayland socket alone must not count as a
    // display, or Qt aborts (exit 134) where a person should read what to do.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"nothing set", nullptr},
        {"only WAYLAND_DISPLAY", "wayland-0"},
    };
    for (const auto& [label, waylandDisplay] : cases) {
        SCOPED_TRACE(label);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            environment.remove(QString::fromLatin1(name));
        }
        if (waylandDisplay != nullptr) {
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"),
                               QString::fromLatin1(waylandDisplay));
        }
        QProcess& editor = start({QStringLiteral("0"), QStringLiteral("1033")});
        ASSERT_TRUE(editor.waitForFinished(20000));
        EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(editor.exitCode(), 1);
        const QString advice = QString::fromUtf8(editor.readAllStandardError());
        EXPECT_TRUE(advice.contains(QStringLiteral("no X display"))) << advice.toStdString();
        EXPECT_TRUE(advice.contains(QStringLiteral("Xvfb"))) << advice.toStdString();
    }
}

TEST_F(EditorProcess, AStartWithoutARuntimeFolderWritesNothingToStandardError) {
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    // Qt would otherwise make its runtime folder in the shared /tmp.
    environment.insert(QStringLiteral("TMPDIR"), privateTemp.path());
    QProcess& editor = start({QStringLiteral("0"), QStringLiteral("2052")});
    ASSERT_TRUE(waitUntilServing(editor)) << editor.readAllStandardError().toStdString();
    editor.kill();
    ASSERT_TRUE(editor.waitForFinished(10000));
    EXPECT_EQ(editor.readAllStandardError().toStdString(), "");
}

}  // namespace
