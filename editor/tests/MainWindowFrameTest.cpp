// The frameless window: closing, moving by the title band, and where the pointer is.
#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <ostream>

#include "CaseName.h"
#include "EditorFixture.h"
#include "recording/Recorder.h"

namespace {

using MainWindowFrame = EditorFixture;

// Pins the fixed 600 by 600 layout. Equal minimum and maximum sizes stop any resize. The top band
// is 60 high, and the middle frame starts at y=60 with the remaining height of 540, since 60 + 540
// = 600. The close button runs from x=578 to 589, so it sits inside the top right corner of the
// band.
TEST_F(MainWindowFrame, HasTheFixedSizeAndFlagsOfAFramelessWindow) {
    MainWindow& shown = openWindow();
    EXPECT_EQ(shown.size(), QSize(600, 600));
    EXPECT_EQ(shown.minimumSize(), QSize(600, 600));
    EXPECT_EQ(shown.maximumSize(), QSize(600, 600));
    EXPECT_TRUE(shown.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(widget<QFrame>("top_frame")->height(), 60);
    EXPECT_EQ(widget<QFrame>("mid_frame")->geometry(), QRect(0, 60, 600, 540));
    EXPECT_EQ(widget<QPushButton>("pb_close")->geometry(), QRect(578, 10, 11, 11));
    // The window comes with its own recording, idle until the record button starts it.
    EXPECT_FALSE(shown.recorder().isRecording());
}

// close() must return false and leave the window shown. The close button is the only path here
// that is expected to end the event loop, with an exit code of 0.
TEST_F(MainWindowFrame, RefusesToCloseExceptThroughTheCloseButton) {
    MainWindow& shown = openWindow();
    EXPECT_FALSE(shown.close());
    EXPECT_TRUE(shown.isVisible());

    auto* closeButton = widget<QPushButton>("pb_close");
    // The click is queued on a zero timer so that it runs inside the loop that exec() starts
    // below. A click made before exec() would have no running loop to end.
    QTimer::singleShot(0, closeButton,
                       [closeButton] { QTest::mouseClick(closeButton, Qt::LeftButton); });
    // If the button never ends the loop, this timer exits with 99 after 10000 ms. The EXPECT_EQ
    // then fails instead of the test hanging.
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(99); });  // a safety net only
    EXPECT_EQ(QApplication::exec(), 0);
}

// Sends a left-button press, a move by offset and a release to target, in global terms.
void drag(QWidget* target, QPoint from, QPoint offset) {
    // The local and global positions of every event are shifted by the same offset. A handler that
    // moves the window by the change in global position therefore sees a move of exactly offset.
    const QPoint global = target->mapToGlobal(from);
    QMouseEvent press(QEvent::MouseButtonPress, from, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // A move carries NoButton as its own button and LeftButton in its button state, which is how a
    // drag in progress is reported. The release reverses the two.
    QMouseEvent move(QEvent::MouseMove, from + offset, global + offset, Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, from + offset, global + offset, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

TEST_F(MainWindowFrame, DraggingTheBareTitleBandMovesTheWindow) {
    MainWindow& shown = openWindow();
    shown.move(100, 100);
    const QPoint start = shown.pos();
    // The point (300, 30) lies inside the 60 high top band, so the window follows the drag. From
    // (100, 100) it should end at (140, 125).
    drag(widget<QFrame>("top_frame"), QPoint(300, 30), QPoint(40, 25));
    EXPECT_EQ(shown.pos(), start + QPoint(40, 25));

    // Drags that start on the close button or on the middle frame must not move the window. The
    // position stays at start plus the first offset only, and the close button must not close it
    // either.
    drag(widget<QPushButton>("pb_close"), QPoint(5, 5), QPoint(40, 25));
    drag(widget<QFrame>("mid_frame"), QPoint(5, 5), QPoint(40, 25));
    EXPECT_EQ(shown.pos(), start + QPoint(40, 25));
    EXPECT_TRUE(shown.isVisible());
}

TEST_F(MainWindowFrame, RecordButtonHoverFollowsThePointerInsideTheWindow) {
    MainWindow& shown = openWindow();
    auto* record = widget<QPushButton>("pb_record");
    Recorder& recorder = shown.recorder();
    // The flag is reset first, so the Enter event alone is what sets it.
    recorder.setRecordButtonHovered(false);

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(record, &enter);
    EXPECT_TRUE(recorder.recordButtonHovered());

    // With the pointer still inside the window, on the panel, the Leave event clears the flag.
    QCursor::setPos(shown.mapToGlobal(QPoint(20, 300)));  // on to the panel
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(record, &leave);
    EXPECT_FALSE(recorder.recordButtonHovered());

    QApplication::sendEvent(record, &enter);
    // When the pointer goes straight out to (-50, -50), outside the window, the Leave event keeps
    // the flag set. The hit test below reads and updates this same flag.
    QCursor::setPos(shown.mapToGlobal(QPoint(-50, -50)));  // straight out of the window
    QApplication::sendEvent(record, &leave);
    EXPECT_TRUE(recorder.recordButtonHovered());
}

// One hit-test row. point is relative to the window's top left corner. caption is the expected
// return of windowMessage, and onRecordButton is the hover flag expected after the call.
struct HitCase {
    const char* label;
    QPoint point;  // inside the window
    bool caption;
    bool onRecordButton;
};

void PrintTo(const HitCase& row, std::ostream* out) {
    *out << caseName(QString::fromLatin1(row.label));
}

class WindowHitTest : public EditorFixture, public testing::WithParamInterface<HitCase> {};

TEST_P(WindowHitTest, AnswersCaptionOnlyForTheBareTitleBand) {
    MainWindow& shown = openWindow();
    shown.move(200, 150);
    // With shown.pos() at (200, 150), the title band row (300, 30) becomes the screen point (500,
    // 180). It is packed into lParam with x in the low word and y in the high word.
    const QPoint screen = shown.pos() + GetParam().point;
    MSG message{};
    message.message = 0x0084;  // WM_NCHITTEST
    message.lParam = MAKELONG(screen.x(), screen.y());
    long result = 0;
    // The flag is preset to the opposite of the expected value, so the final check proves that the
    // hit test itself set it.
    shown.recorder().setRecordButtonHovered(!GetParam().onRecordButton);
    EXPECT_EQ(shown.windowMessage(message, &result), GetParam().caption) << GetParam().label;
    // result is checked only for a caption answer. For the other rows its value is not part of the
    // contract.
    if (GetParam().caption) {
        EXPECT_EQ(result, 2);
    }
    EXPECT_EQ(shown.recorder().recordButtonHovered(), GetParam().onRecordButton)
        << GetParam().label;
}

// The close button point (583, 15) lies within the button's 578..589 by 10..21 rectangle. It is
// inside the title band but must not answer caption, so that clicks reach the button.
INSTANTIATE_TEST_SUITE_P(Points, WindowHitTest,
                         testing::Values(HitCase{"title band", {300, 30}, true, false},
                                         HitCase{"close button", {583, 15}, false, false},
                                         HitCase{"panel", {20, 300}, false, false},
                                         HitCase{"record button", {100, 550}, false, true}),
                         [](const testing::TestParamInfo<HitCase>& info) {
                             return caseName(QString::fromLatin1(info.param.label));
                         });

}  // namespace
