// The built editor on a private X server, driven with xdotool as a person would, with a
// host thread of this process receiving its notifications across the process boundary.
#include <gtest/gtest.h>

#include <windows.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "DesktopSession.h"
#include "HostListener.h"
#include "ProcessWide.h"
#include "SingleInstance.h"

namespace {

// Points inside the window: the centres of the controls.
const int kAddX = 68, kAddY = 183;
const int kCyclesX = 175, kCyclesY = 432;
const int kDeleteX = 141, kDeleteY = 183;
const int kCloseX = 583, kCloseY = 15;

class EditorDesktop : public testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            GTEST_SKIP() << "needs Xvfb and xdotool";
        }
        ASSERT_TRUE(privateTemp.isValid());
        ASSERT_TRUE(dataHome.isValid());
        folder = dataHome.path() + QStringLiteral("/ZNS-V40/UserData/0/zns/");
        ASSERT_TRUE(QDir().mkpath(folder));
        desktop = std::make_unique<DesktopSession>();
        ASSERT_FALSE(desktop->display().isEmpty()) << "Xvfb did not start";
    }

    void TearDown() override {
        if (editor.state() != QProcess::NotRunning) {
            editor.kill();
            editor.waitForFinished(10000);
        }
        desktop.reset();
        qputenv("TMPDIR", privateTemp.path().toUtf8());
        SingleInstance cleanup{QStringLiteral("26258AE5-3940-466D-8B0B-7C21B7C54EF8")};
        cleanup.acquire();
    }

    // Starts the editor for the host thread and returns its window, or an empty text.
    QString startEditor() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), desktop->display());
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("TMPDIR"), privateTemp.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
        // On a real X server Qt loads system libraries (D-Bus, input methods) that keep
        // memory to the end; the editor's own leaks are checked by the in-process tests.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        editor.setProcessEnvironment(environment);
        editor.start(QStringLiteral(KEYLOOM_EDITOR_PATH),
                     {QString::number(host.threadId()), QStringLiteral("1033")});
        if (!editor.waitForStarted(10000)) {
            return QString();
        }
        return desktop->findWindow(QStringLiteral("KeyLoom"));
    }

    QByteArray readMacro(const char* fileName) const {
        QFile file(folder + QString::fromLatin1(fileName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir privateTemp;
    QTemporaryDir dataHome;
    QString folder;
    std::unique_ptr<DesktopSession> desktop;
    HostListener host;
    QProcess editor;
};

TEST_F(EditorDesktop, EveryChangeReachesTheHostAndOnlyTheCloseButtonEndsTheEditor) {
    const QString window = startEditor();
    ASSERT_FALSE(window.isEmpty()) << editor.readAllStandardError().toStdString();

    ASSERT_TRUE(desktop->click(window, kAddX, kAddY));
    ASSERT_TRUE(host.waitForNotifications(1));
    EXPECT_TRUE(readMacro("Macro1.zns").startsWith("\xEF\xBB\xBF[General]\r\nName=Macro1\r\n"));

    ASSERT_TRUE(desktop->click(window, kCyclesX, kCyclesY));
    ASSERT_TRUE(desktop->xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(desktop->xdotool({QStringLiteral("type"), QStringLiteral("12")}));
    ASSERT_TRUE(desktop->xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(host.waitForNotifications(2));
    EXPECT_TRUE(readMacro("Macro1.zns").contains("\r\nRepeats=12\r\n"));

    // The delete question, answered with Escape, changes nothing.
    ASSERT_TRUE(desktop->click(window, kDeleteX, kDeleteY));
    ASSERT_FALSE(desktop->findWindow(QStringLiteral("WarningBox")).isEmpty());
    ASSERT_TRUE(desktop->xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));

    ASSERT_TRUE(desktop->click(window, kCloseX, kCloseY));
    ASSERT_TRUE(editor.waitForFinished(20000));
    EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(editor.exitCode(), 0) << editor.readAllStandardError().toStdString();
    EXPECT_EQ(host.notificationsSoFar(), 2);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("Macro1.zns")));
}

}  // namespace
