// The built editor on a private X server, driven with xdotool as a person would, with a
// host thread of this process receiving its notifications across the process boundary.
#include <QFile>

#include "EditorDesktopFixture.h"

namespace {

// Points inside the window: the centres of the controls.
const int kAddX = 68, kAddY = 183;
const int kCyclesX = 175, kCyclesY = 432;
const int kDeleteX = 141, kDeleteY = 183;
const int kCloseX = 583, kCloseY = 15;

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
