/*
 * Builds the recording tests on the editor fixture: SetUp clears the display and turns on injected
 * input before the editor's own setup, and TearDown turns injection off after it. The input
 * helpers inject into the hook chains and fail the test when an event is swallowed, and shownSteps
 * reads the step view's model row by row.
 */
#include "RecordingFixture.h"

#include <platform/testing/input.h>

#include <QPushButton>
#include <QTreeView>

void RecordingFixture::SetUp() {
    // Only injected input may reach the hooks: with a display the platform would also feed
    // them the real keyboard and mouse of whoever runs the tests.
    qunsetenv("DISPLAY");
    // Without a display the injection is the only source of input, and hooks install only
    // with a source.
    platform::testing::EnableInjectedInput();
    EditorFixture::SetUp();
}

void RecordingFixture::TearDown() {
    // The reverse of SetUp: the editor goes first, then the input source.
    EditorFixture::TearDown();
    platform::testing::EnableInjectedInput(false);
}

QPushButton* RecordingFixture::recordButton() {
    return widget<QPushButton>("pb_record");
}

QTreeView* RecordingFixture::stepView() {
    return widget<QTreeView>("tv_macroview");
}

void RecordingFixture::clickRecord() {
    recordButton()->click();
}

// Empty while the view has no model; otherwise one step per row, from the UserRole data of columns
// 0 and 1.
MacroStepList RecordingFixture::shownSteps() {
    MacroStepList steps;
    const QAbstractItemModel* model = stepView()->model();
    if (model == nullptr) {
        return steps;
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        steps.append({model->index(row, 0).data(Qt::UserRole).toString(),
                      model->index(row, 1).data(Qt::UserRole).toString()});
    }
    return steps;
}

// InjectKey returns true when the event was swallowed, and each helper turns that into a failure
// naming the event.
void RecordingFixture::press(int vk, int scan, bool extended) {
    EXPECT_FALSE(platform::testing::InjectKey(static_cast<DWORD>(vk), static_cast<DWORD>(scan),
                                              false, extended))
        << "key-down " << vk << " was swallowed";
}

void RecordingFixture::release(int vk, int scan, bool extended) {
    EXPECT_FALSE(platform::testing::InjectKey(static_cast<DWORD>(vk), static_cast<DWORD>(scan),
                                              true, extended))
        << "key-up " << vk << " was swallowed";
}

void RecordingFixture::mouse(unsigned message) {
    EXPECT_FALSE(platform::testing::InjectMouse(message)) << "mouse " << message << " swallowed";
}

void RecordingFixture::mouseAt(unsigned message, QPoint point) {
    const QPoint screen = window().mapToGlobal(point);
    EXPECT_FALSE(platform::testing::InjectMouse(message, screen.x(), screen.y()))
        << "mouse " << message << " swallowed";
}

void RecordingFixture::pointerAt(QPoint point) {
    // The screen position is the window's position plus the point, unlike mouseAt's mapToGlobal;
    // the hit-test result is dropped because only what the window learns of the pointer matters.
    const QPoint screen = window().pos() + point;
    MSG message{};
    message.message = 0x0084;  // WM_NCHITTEST
    message.lParam = MAKELONG(screen.x(), screen.y());
    long result = 0;
    window().windowMessage(message, &result);
}

void PrintTo(const MacroStep& step, std::ostream* out) {
    *out << step.action.toStdString() << ' ' << step.value.toStdString();
}
