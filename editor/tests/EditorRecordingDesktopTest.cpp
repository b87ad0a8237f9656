// Recording real input end to end: a person adds a macro, picks "Default delay" with 80 ms,
// starts recording, types two keys, clicks both buttons beside the controls and stops with
// the record button. The X server's own input reaches the editor's hooks; the macro file is
// then checked byte for byte and the host has heard of both changes.
#include <QRegularExpression>

#include "EditorDesktopFixture.h"

namespace {

// Points inside the window.
const int kAddX = 68, kAddY = 183;
const int kDefaultDelayX = 90, kDefaultDelayY = 352;
const int kDelayFieldX = 175, kDelayFieldY = 352;
const int kRecordX = 139, kRecordY = 548;
const int kPanelX = 20, kPanelY = 300;
// A spot of the record button's background, whose colour tells its state: red while
// recording, blue otherwise, each lighter under the pointer.
const int kRecordLookX = 50, kRecordLookY = 530;

bool isRed(QRgb colour) {
    return qRed(colour) > qBlue(colour) + 60;
}

bool isBlue(QRgb colour) {
    return qBlue(colour) > qRed(colour) + 60;
}

TEST_F(EditorDesktop, RecordsTypedKeysAndClicksButNotTheStoppingClick) {
    const QString window = startEditor();
    ASSERT_FALSE(window.isEmpty()) << editor.readAllStandardError().toStdString();

    ASSERT_TRUE(desktop->click(window, kAddX, kAddY));
    ASSERT_TRUE(host.waitForNotifications(1));
    const QRegularExpressionMatch id = QRegularExpression(QStringLiteral("ScriptID=([^\r]*)\r\n"))
                                           .match(QString::fromUtf8(readMacro("Macro1.zns")));
    ASSERT_TRUE(id.hasMatch());

    ASSERT_TRUE(desktop->click(window, kDefaultDelayX, kDefaultDelayY));
    ASSERT_TRUE(desktop->click(window, kDelayFieldX, kDelayFieldY));
    ASSERT_TRUE(desktop->xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(desktop->xdotool({QStringLiteral("type"), QStringLiteral("80")}));

    // The button turning red is the sign that recording runs.
    ASSERT_TRUE(desktop->click(window, kRecordX, kRecordY));
    QRgb hoveredRed = 0;
    ASSERT_TRUE(desktop->waitForPixel(window, kRecordLookX, kRecordLookY, isRed, &hoveredRed));

    ASSERT_TRUE(
        desktop->xdotool({QStringLiteral("key"), QStringLiteral("a"), QStringLiteral("b")}));
    // Off the button (it loses its hover look), a left and a right click on the panel.
    ASSERT_TRUE(desktop->pointTo(window, kPanelX, kPanelY));
    ASSERT_TRUE(desktop->waitForPixel(window, kRecordLookX, kRecordLookY, [&](QRgb seen) {
        return isRed(seen) && seen != hoveredRed;
    }));
    // Clicks where the pointer is: moving it to where it already is would wait for a motion
    // that never comes.
    ASSERT_TRUE(desktop->xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(desktop->xdotool({QStringLiteral("click"), QStringLiteral("3")}));

    ASSERT_TRUE(desktop->pointTo(window, kRecordX, kRecordY));
    ASSERT_TRUE(desktop->waitForPixel(window, kRecordLookX, kRecordLookY,
                                      [&](QRgb seen) { return seen == hoveredRed; }));
    ASSERT_TRUE(desktop->xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(desktop->waitForPixel(window, kRecordLookX, kRecordLookY, isBlue));
    ASSERT_TRUE(host.waitForNotifications(2));

    const QByteArray expected = QByteArray("\xEF\xBB\xBF[General]\r\nName=Macro1\r\nScriptID=") +
                                id.captured(1).toLatin1() +
                                "\r\nRepeats=1\r\nStopMode=1\r\n\r\n[Script]\r\n"
                                "KeyDown \"A\"\r\nDelay 80\r\nKeyUp \"A\"\r\nDelay 80\r\n"
                                "KeyDown \"B\"\r\nDelay 80\r\nKeyUp \"B\"\r\nDelay 80\r\n"
                                "LeftDown\r\nDelay 80\r\nLeftUp\r\nDelay 80\r\n"
                                "RightDown\r\nDelay 80\r\nRightUp\r\n";
    EXPECT_EQ(readMacro("Macro1.zns"), expected);
    EXPECT_EQ(host.notificationsSoFar(), 2);
}

}  // namespace
