// Recording injected input into the selected macro: the steps, the pauses as the delay
// option says, the clicks left out, and the macro saved and reported at the stop.
#include <platform/input_source.h>
#include <platform/testing/input.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include <atomic>
#include <thread>

#include "RecordingFixture.h"
#include "startup/ThreadMessagePump.h"

namespace {

// Each key is injected as a virtual-key code with its scan code; the expected names follow the
// scan code and the extended flag, so left and right Ctrl below share kScanCtrl yet record apart.
constexpr int kA = 65, kScanA = 0x1E;
constexpr int kB = 66, kScanB = 0x30;
constexpr int kApps = 93, kScanApps = 0x5D;  // no row in the key name table
constexpr int kLeftCtrl = 162, kRightCtrl = 163, kScanCtrl = 0x1D;
// Upper bound for each qWaitFor here; the waits end as soon as their condition holds, so this only
// sets how long a hung test takes to fail.
constexpr int kWaitMs = 10000;

// Expected steps as shownSteps reads them: the action from column 0 and the value from column 1,
// with key values in quotes as in the file's script lines.
const MacroStep kDownA{"KeyDown", "\"A\""};
const MacroStep kUpA{"KeyUp", "\"A\""};
const MacroStep kDownB{"KeyDown", "\"B\""};
const MacroStep kDelay80{"Delay", "80"};

// Inside the window: the record button and a bare spot of the panel.
const QPoint kOnRecordButton(100, 550);
// Both points are in window coordinates; pointerAt and mouseAt turn them into screen coordinates.
const QPoint kOnPanel(20, 300);

// Every test here starts with Jump.zns holding two Q steps, the window open and that macro
// selected, so recording and saving go to Jump.zns.
class MainWindowRecording : public RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        writeMacro(QStringLiteral("Jump.zns"),
                   macroFile("Jump", "3", "0", "KeyDown \"Q\"\r\nKeyUp \"Q\"\r\n"));
        openWindow();
        selectMacro(0);
    }

    // Picks the default-pause option and sets its field; each recorded Delay then carries this
    // text unchanged, even when it is empty.
    void useDefaultDelay(const QString& text) {
        widget<QRadioButton>("rb_defaulttime")->click();
        widget<QLineEdit>("le_delaytime")->setText(text);
    }

    // True while either low-level hook is in place; the tests expect it on after a start and off
    // after a stop, a close or a failed install.
    bool hooksInstalled() {
        return platform::HasHooks(WH_KEYBOARD_LL) || platform::HasHooks(WH_MOUSE_LL);
    }
};

// The timer starts only after press returns, so the pause measured between A's down and up is at
// least the 120 ms waited here; the first event, A's down, gets no pause before it.
TEST_F(MainWindowRecording, FirstEventHasNoPauseBeforeItAndLaterPausesAreMeasured) {
    clickRecord();
    QElapsedTimer sincePress;
    press(kA, kScanA);
    sincePress.start();
    // qWaitFor keeps the event loop running while it waits, so the hooks are still served during
    // the pause.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sincePress.elapsed() >= 120; }, kWaitMs));
    release(kA, kScanA);

    const MacroStepList steps = shownSteps();
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps[0], kDownA);
    EXPECT_EQ(steps[1].action, "Delay");
    bool isNumber = false;
    EXPECT_GE(steps[1].value.toInt(&isNumber), 120);
    EXPECT_TRUE(isNumber) << steps[1].value.toStdString();
    EXPECT_EQ(steps[2], kUpA);
}

// Repeated key-downs without a release are auto-repeats: they add neither a step nor a pause, even
// with the 80 ms default on.
TEST_F(MainWindowRecording, AutoRepeatsAddNothingButTheOtherSideOfAScanCodeDoes) {
    useDefaultDelay(QStringLiteral("80"));
    clickRecord();
    press(kA, kScanA);
    press(kA, kScanA);
    press(kA, kScanA);
    release(kA, kScanA);
    // Left and right Ctrl share a scan code and differ in the extended flag.
    press(kLeftCtrl, kScanCtrl);
    press(kRightCtrl, kScanCtrl, true);
    // A second right Ctrl down repeats that side and adds nothing.
    press(kRightCtrl, kScanCtrl, true);

    const MacroStepList expected{kDownA,
                                 kDelay80,
                                 kUpA,
                                 kDelay80,
                                 {"KeyDown", "\"Left Ctrl\""},
                                 kDelay80,
                                 {"KeyDown", "\"Right Ctrl\""}};
    EXPECT_EQ(shownSteps(), expected);
}

// One row per delay option: name gives the test suffix and the failure label, option is the radio
// button's object name, and defaultText goes into the pause field whichever option is picked.
struct DelayCase {
    const char* name;
    const char* option;
    const char* defaultText;
    MacroStepList expected;
};

void PrintTo(const DelayCase& row, std::ostream* out) {
    *out << row.name;
}

class DelayOptions : public MainWindowRecording, public testing::WithParamInterface<DelayCase> {};

TEST_P(DelayOptions, DecideThePausesBetweenEvents) {
    widget<QRadioButton>(GetParam().option)->click();
    widget<QLineEdit>("le_delaytime")->setText(QString::fromLatin1(GetParam().defaultText));
    clickRecord();
    press(kA, kScanA);
    release(kA, kScanA);
    // Puts the pointer on the panel so that the right click is not on the record button.
    pointerAt(kOnPanel);
    mouse(WM_RBUTTONDOWN);
    // Moves and wheel turns appear in no expected list and add no pause in any mode.
    mouse(WM_MOUSEMOVE);
    mouse(WM_MOUSEWHEEL);
    mouse(WM_RBUTTONUP);
    EXPECT_EQ(shownSteps(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, DelayOptions,
    testing::Values(
        DelayCase{"NoDelay", "rb_notime", "80", {kDownA, kUpA, {"RightDown", ""}, {"RightUp", ""}}},
        DelayCase{"DefaultDelay80",
                  "rb_defaulttime",
                  "80",
                  {kDownA, kDelay80, kUpA, kDelay80, {"RightDown", ""}, kDelay80, {"RightUp", ""}}},
        // The field's text is taken as it stands, even when empty.
        DelayCase{"DefaultDelayEmpty",
                  "rb_defaulttime",
                  "",
                  {kDownA,
                   {"Delay", ""},
                   kUpA,
                   {"Delay", ""},
                   {"RightDown", ""},
                   {"Delay", ""},
                   {"RightUp", ""}}}),
    [](const testing::TestParamInfo<DelayCase>& info) { return std::string(info.param.name); });

// A's release, for a key held before the start, is recorded with a pause before it; B's down still
// gets none, so the trace is pause, up A, down B, pause, up B.
TEST_F(MainWindowRecording, AFirstKeyUpHasAPauseAndLeavesTheNextDownWithout) {
    useDefaultDelay(QStringLiteral("80"));
    clickRecord();
    release(kA, kScanA);  // held before the recording started
    press(kB, kScanB);
    release(kB, kScanB);
    const MacroStepList expected{kDelay80, kUpA, kDownB, kDelay80, {"KeyUp", "\"B\""}};
    EXPECT_EQ(shownSteps(), expected);
}

TEST_F(MainWindowRecording, AKeyWithoutANameGivesOnlyItsPause) {
    useDefaultDelay(QStringLiteral("80"));
    clickRecord();
    press(kA, kScanA);
    // Apps has no name, so its down and up record only their pauses, which gives down A followed
    // by two 80 ms delays.
    press(kApps, kScanApps, true);
    release(kApps, kScanApps, true);
    const MacroStepList expected{kDownA, kDelay80, kDelay80};
    EXPECT_EQ(shownSteps(), expected);
}

// On the record button the left down and up are left out while the right pair is kept; on the
// panel the left pair is recorded and the double-click message adds nothing.
TEST_F(MainWindowRecording, LeftClicksOnTheRecordButtonAreLeftOutRightClicksAreNot) {
    widget<QRadioButton>("rb_notime")->click();
    clickRecord();
    pointerAt(kOnRecordButton);
    mouse(WM_LBUTTONDOWN);
    mouse(WM_LBUTTONUP);
    mouse(WM_RBUTTONDOWN);
    mouse(WM_RBUTTONUP);
    pointerAt(kOnPanel);  // the editor's own window counts like any other
    mouse(WM_LBUTTONDOWN);
    mouse(WM_LBUTTONDBLCLK);
    mouse(WM_LBUTTONUP);
    const MacroStepList expected{
        {"RightDown", ""}, {"RightUp", ""}, {"LeftDown", ""}, {"LeftUp", ""}};
    EXPECT_EQ(shownSteps(), expected);
}

// The hit test last placed the pointer on the panel, yet a left click that carries the button's
// own screen position is still left out.
TEST_F(MainWindowRecording, ALeftClickOnTheRecordButtonIsLeftOutBeforeTheWindowSeesTheCrossing) {
    widget<QRadioButton>("rb_notime")->click();
    clickRecord();
    pointerAt(kOnPanel);  // the window last saw the pointer elsewhere
    mouseAt(WM_RBUTTONDOWN, kOnRecordButton);
    mouseAt(WM_RBUTTONUP, kOnRecordButton);
    mouseAt(WM_LBUTTONDOWN, kOnRecordButton);
    mouseAt(WM_LBUTTONUP, kOnRecordButton);
    const MacroStepList expected{{"RightDown", ""}, {"RightUp", ""}};
    EXPECT_EQ(shownSteps(), expected);
}

// Nothing is saved or reported while recording. The stop writes the buffer as the script, one line
// per step with bare actions for steps without a value, and reports once.
TEST_F(MainWindowRecording, StoppingMakesTheBufferTheMacrosStepsSavesAndReportsOnce) {
    widget<QRadioButton>("rb_notime")->click();
    clickRecord();
    EXPECT_TRUE(hooksInstalled());
    EXPECT_TRUE(shownSteps().isEmpty());  // recording replaces, never appends
    press(kA, kScanA);
    release(kA, kScanA);
    mouse(WM_RBUTTONDOWN);
    EXPECT_EQ(notifications(), 0);

    clickRecord();
    EXPECT_FALSE(hooksInstalled());
    // The name and the two header fields stay as SetUp wrote them; only the script changes.
    EXPECT_EQ(readMacro(QStringLiteral("Jump.zns")),
              macroFile("Jump", "3", "0", "KeyDown \"A\"\r\nKeyUp \"A\"\r\nRightDown\r\n"));
    EXPECT_EQ(notifications(), 1);
    const MacroStepList expected{kDownA, kUpA, {"RightDown", ""}};
    EXPECT_EQ(shownSteps(), expected);

    // Input after the stop is not recorded; an edit in the view now goes to the macro.
    press(kB, kScanB);
    EXPECT_EQ(shownSteps(), expected);
    // Edits row 0's value in the UserRole that shownSteps reads; the file and the count change at
    // once, so after the stop the view edits the macro itself.
    ASSERT_TRUE(stepView()->model()->setData(stepView()->model()->index(0, 1),
                                             QStringLiteral("\"Z\""), Qt::UserRole));
    EXPECT_EQ(readMacro(QStringLiteral("Jump.zns")),
              macroFile("Jump", "3", "0", "KeyDown \"Z\"\r\nKeyUp \"A\"\r\nRightDown\r\n"));
    EXPECT_EQ(notifications(), 2);
}

// A start and a stop with no input between them leave the macro with an empty script, and it is
// still saved and reported.
TEST_F(MainWindowRecording, StartingAndStoppingAtOnceEmptiesTheMacroAndSavesIt) {
    clickRecord();
    clickRecord();
    EXPECT_EQ(readMacro(QStringLiteral("Jump.zns")), macroFile("Jump", "3", "0"));
    EXPECT_EQ(notifications(), 1);
    EXPECT_TRUE(shownSteps().isEmpty());
}

TEST_F(MainWindowRecording, RecordingDisablesTheOptionsAndTheStopEnablesThemAgain) {
    useDefaultDelay(QStringLiteral("80"));
    // The controls that choose a macro or how it is recorded; while recording, only the record
    // button, close and the step view stay usable.
    const char* options[] = {"cb_macrolist",  "le_name",       "rb_recordtime",  "rb_defaulttime",
                             "rb_notime",     "pb_addmacro",   "pb_deletemacro", "le_cycletimes",
                             "rb_breaktype1", "rb_breaktype2", "le_delaytime"};
    clickRecord();
    for (const char* name : options) {
        EXPECT_FALSE(widget<QWidget>(name)->isEnabled()) << name;
    }
    for (const char* name : {"pb_record", "pb_close", "tv_macroview"}) {
        EXPECT_TRUE(widget<QWidget>(name)->isEnabled()) << name;
    }
    EXPECT_EQ(recordButton()->text(), QStringLiteral("stopRecord"));

    clickRecord();
    for (const char* name : options) {
        EXPECT_TRUE(widget<QWidget>(name)->isEnabled()) << name;
    }
    EXPECT_EQ(recordButton()->text(), QStringLiteral("startRecord"));

    // With another delay option the pause field stays off after a recording.
    widget<QRadioButton>("rb_notime")->click();
    clickRecord();
    clickRecord();
    EXPECT_FALSE(widget<QLineEdit>("le_delaytime")->isEnabled());
}

TEST_F(MainWindowRecording, TheViewFollowsTheNewestStep) {
    widget<QRadioButton>("rb_notime")->click();
    clickRecord();
    // Forty down-up pairs with no pauses make 80 rows, so the last one is row 79.
    for (int i = 0; i < 40; ++i) {
        press(kA, kScanA);
        release(kA, kScanA);
    }
    QTreeView* view = stepView();
    const QModelIndex last = view->model()->index(79, 0);
    ASSERT_TRUE(last.isValid());
    // Scrolling may come after the rows are appended, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view->viewport()->rect().contains(view->visualRect(last)); }, kWaitMs));
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    // A maximum above zero shows that the rows overflowed the view; without that, value would
    // equal maximum trivially.
    EXPECT_GT(view->verticalScrollBar()->maximum(), 0);
}

TEST_F(MainWindowRecording, InputFromAnotherThreadIsRecordedInOrderWhileTheLoopRuns) {
    // As in the editor: the GUI thread's hooks are served from Qt's event loop.
    ThreadMessagePump pump([](const MSG&) {});
    widget<QRadioButton>("rb_notime")->click();
    clickRecord();

    // Adds up every injection that reports its event as swallowed; the test expects none.
    std::atomic<int> swallowed{0};
    std::atomic<bool> done{false};
    // Injects five down-up pairs of A and a right-button down from another thread, while the GUI
    // thread stays in qWaitFor's event loop.
    std::thread person([&] {
        for (int i = 0; i < 5; ++i) {
            swallowed += platform::testing::InjectKey(kA, kScanA, false);
            swallowed += platform::testing::InjectKey(kA, kScanA, true);
        }
        swallowed += platform::testing::InjectMouse(WM_RBUTTONDOWN);
        done = true;
    });
    const bool finished = QTest::qWaitFor([&] { return done.load(); }, kWaitMs);
    // Joined before the assertion, so the thread never outlives the test, even after a timeout.
    person.join();
    ASSERT_TRUE(finished);

    EXPECT_EQ(swallowed, 0);
    MacroStepList expected;
    for (int i = 0; i < 5; ++i) {
        expected << kDownA << kUpA;
    }
    expected << MacroStep{"RightDown", ""};
    EXPECT_EQ(shownSteps(), expected);
}

// Closing during a recording drops the buffer: the file is unchanged, nothing is reported and the
// hooks are gone.
TEST_F(MainWindowRecording, ClosingTheEditorWhileRecordingKeepsTheOldStepsAndNoHook) {
    const QByteArray before = readMacro(QStringLiteral("Jump.zns"));
    clickRecord();
    press(kA, kScanA);
    closeWindow();
    EXPECT_FALSE(hooksInstalled());
    press(kB, kScanB);  // reaches no window
    EXPECT_EQ(readMacro(QStringLiteral("Jump.zns")), before);
    EXPECT_EQ(notifications(), 0);
}

// Hooks that cannot be installed (here: no display and no other source of input) leave the
// window idle and the macro as it was, however often the button is pressed.
TEST_F(MainWindowRecording, AHookThatCannotBeInstalledKeepsTheStepsAndTheIdleLook) {
    // With injection off there is no input source, so no hook can be installed.
    platform::testing::EnableInjectedInput(false);
    const QByteArray before = readMacro(QStringLiteral("Jump.zns"));
    const MacroStepList steps = shownSteps();
    ASSERT_EQ(steps.size(), 2);
    // A second click shows that a failed start leaves nothing for a later click to treat as a
    // stop.
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click);
        clickRecord();
        EXPECT_FALSE(hooksInstalled());
        EXPECT_EQ(recordButton()->text(), QStringLiteral("startRecord"));
        EXPECT_TRUE(widget<QWidget>("cb_macrolist")->isEnabled());
        EXPECT_TRUE(widget<QWidget>("le_cycletimes")->isEnabled());
        EXPECT_EQ(shownSteps(), steps);
    }
    EXPECT_EQ(readMacro(QStringLiteral("Jump.zns")), before);
    EXPECT_EQ(notifications(), 0);
}

using RecordingWithoutMacro = RecordingFixture;

// Without a macro file the first click adds Macro1 instead of recording, so there is no hook, the
// press adds no step and the new macro brings one report; the next start records into it.
TEST_F(RecordingWithoutMacro, AClickAddsAMacroWithoutRecordingAndTheNextRecordsIntoIt) {
    openWindow();
    clickRecord();
    EXPECT_EQ(listEntries(), QStringList{QStringLiteral("Macro1")});
    EXPECT_EQ(recordButton()->text(), QStringLiteral("startRecord"));
    EXPECT_TRUE(widget<QWidget>("pb_addmacro")->isEnabled());
    EXPECT_FALSE(platform::HasHooks(WH_KEYBOARD_LL));
    press(kA, kScanA);
    EXPECT_TRUE(shownSteps().isEmpty());
    EXPECT_EQ(notifications(), 1);

    widget<QRadioButton>("rb_notime")->click();
    clickRecord();
    press(kB, kScanB);
    clickRecord();
    // Only the script's tail is checked; the new macro's header fields are not pinned here.
    EXPECT_TRUE(readMacro(QStringLiteral("Macro1.zns")).endsWith("[Script]\r\nKeyDown \"B\"\r\n"));
    EXPECT_EQ(notifications(), 2);
}

}  // namespace
