// Texts in both languages: the start language from the command line, and the host's
// language message while the editor runs.
#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTranslator>

#include <ostream>
#include <thread>

#include "CaseName.h"
#include "EditorFixture.h"
#include "ProcessWide.h"
#include "startup/StartArguments.h"
#include "startup/ThreadMessagePump.h"

namespace {

// One switched text: the widget's object name and its expected text in each language, as UTF-8
// literals.
struct TextRow {
    const char* objectName;
    const char* chinese;
    const char* english;
};

// Every text the language switches: the retranslate table and the record button.
const TextRow kTexts[] = {
    {"lb_selectmacro", "选择宏", "Select Macro"},
    {"lb_editname", "编辑宏名称", "Edit MacroName"},
    {"rb_recordtime", "录制延迟", "Record delay"},
    {"rb_defaulttime", "默认延迟", "Default delay"},
    {"lb_suffix", "毫秒", "ms"},
    {"rb_notime", "无延迟", "No delay"},
    {"lb_times", "循环次数", "Cycles"},
    {"lb_suffix2", "次", "times"},
    {"rb_breaktype1", "执行设备任意键按下停止", "Perform any key press stop"},
    {"rb_breaktype2", "该键松开停止", "Stop when the key up"},
    {"pb_record", "开始录制", "StartRecord"},
};

enum class Language { Chinese, English };

class MainWindowLanguage : public EditorFixture {
protected:
    // The translator is installed after the base set-up and removed before the base tear-down. It
    // is therefore registered with the application only while the window of each test exists.
    void SetUp() override {
        EditorFixture::SetUp();
        QApplication::installTranslator(&translator);
    }
    void TearDown() override {
        QApplication::removeTranslator(&translator);
        EditorFixture::TearDown();
    }

    // The texts that differ from the expected language, as "name: text" lines.
    QStringList mismatches(Language language) {
        // The "text" property is read generically, so labels, radio buttons and push buttons
        // compare the same way. Each row that differs is reported with what it actually shows, and
        // an empty list means every text matches.
        QStringList wrong;
        for (const TextRow& row : kTexts) {
            const QString expected =
                QString::fromUtf8(language == Language::Chinese ? row.chinese : row.english);
            const QString shown = widget<QWidget>(row.objectName)->property("text").toString();
            if (shown != expected) {
                wrong << QString::fromLatin1(row.objectName) + QStringLiteral(": ") + shown;
            }
        }
        return wrong;
    }

    // Waits, serving events, until the texts are in language (at most 10 s).
    bool waitForLanguage(Language language) {
        const QDeadlineTimer deadline(10000);
        // WaitForMoreEvents blocks for at most 50 ms per call, so the loop polls about every 50 ms
        // until the texts match or 10000 ms pass. The final mismatches() call decides the result
        // in both cases.
        while (!mismatches(language).isEmpty() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        return mismatches(language).isEmpty();
    }

    QTranslator translator;
};

TEST_F(MainWindowLanguage, WindowTitleIsKeyLoom) {
    MainWindow& shown = openWindow();
    shown.setTranslator(&translator);
    EXPECT_EQ(shown.windowTitle(), QStringLiteral("KeyLoom"));
    EXPECT_EQ(shown.objectName(), QStringLiteral("MainWindow"));
}

struct StartCase {
    QStringList arguments;
    Language language;
};

void PrintTo(const StartCase& row, std::ostream* out) {
    *out << caseName(row.arguments);
}

class StartLanguage : public MainWindowLanguage, public testing::WithParamInterface<StartCase> {};

TEST_P(StartLanguage, FollowsTheSecondArgument) {
    // The language comes from the parsed arguments, not from the row, so each row tests the parser
    // and setLanguage together.
    const StartArguments arguments = StartArguments::parse(GetParam().arguments);
    MainWindow& shown = openWindow();
    shown.setTranslator(&translator);
    shown.setLanguage(arguments.startLanguage);
    EXPECT_EQ(mismatches(GetParam().language), QStringList());
}

const QString kProgram = QStringLiteral("keyloom");

// Only the third argument differs between rows, so it alone decides the expected language. "1033"
// and "66569" give English, while "2052", "0" and a missing argument give Chinese. 66569 equals
// 65536 + 1033, the same high-word form that the host message test posts as 1033 + 0x10000.
INSTANTIATE_TEST_SUITE_P(CommandLines, StartLanguage,
                         testing::Values(StartCase{{kProgram, "1234", "1033"}, Language::English},
                                         StartCase{{kProgram, "1234", "2052"}, Language::Chinese},
                                         StartCase{{kProgram, "1234", "0"}, Language::Chinese},
                                         StartCase{{kProgram, "1234"}, Language::Chinese},
                                         StartCase{{kProgram, "1234", "66569"}, Language::English}),
                         [](const testing::TestParamInfo<StartCase>& info) {
                             return caseName(info.param.arguments);
                         });

TEST_F(MainWindowLanguage, HostMessageSwitchesEveryTextAndTheSameLanguageAgainChangesNothing) {
    MainWindow& shown = openWindow();
    shown.setTranslator(&translator);
    shown.setLanguage(2052);
    // The pump hands every thread message to windowMessage, the same entry point the hit test
    // uses. The result it fills in is ignored.
    ThreadMessagePump pump([&shown](const MSG& message) {
        long result = 0;
        shown.windowMessage(message, &result);
    });
    // The id is taken on the test's own thread, where the window and the pump live. Messages
    // posted to it from another thread therefore reach them.
    const DWORD editorThread = GetCurrentThreadId();
    // Each post runs on a new std::thread that is joined before returning. The message really
    // crosses threads, and posted is read only after the writing thread has finished. A zero
    // return from PostThreadMessageW fails the ASSERT.
    const auto postFromHost = [editorThread](WPARAM lcid) {
        BOOL posted = FALSE;
        std::thread host(
            [&] { posted = PostThreadMessageW(editorThread, hostNotifyMessage, lcid, 0); });
        host.join();
        return posted;
    };

    ASSERT_TRUE(postFromHost(1033));
    EXPECT_TRUE(waitForLanguage(Language::English))
        << mismatches(Language::English).join('\n').toStdString();

    // The high-word variant is posted directly before 2052, and only the final Chinese state is
    // awaited. Whatever the variant does, the texts must end up following the last message.
    ASSERT_TRUE(postFromHost(1033 + 0x10000));
    ASSERT_TRUE(postFromHost(2052));
    EXPECT_TRUE(waitForLanguage(Language::Chinese))
        << mismatches(Language::Chinese).join('\n').toStdString();
    EXPECT_EQ(notifications(), 0);  // the language message is not a change of the macros
}

TEST_F(MainWindowLanguage, SameLanguageAgainKeepsTheTranslator) {
    MainWindow& shown = openWindow();
    shown.setTranslator(&translator);
    shown.setLanguage(1033);
    // A language already loaded is not loaded again: texts changed by hand stay.
    widget<QPushButton>("pb_record")->setText(QStringLiteral("untouched"));
    MSG message{};
    message.message = hostNotifyMessage;
    message.wParam = 1033;
    // result starts at -1, so the check below proves that windowMessage wrote 0. The hand-set
    // "untouched" text is a marker that survives only if a message for the language already loaded
    // leaves the texts alone.
    long result = -1;
    EXPECT_TRUE(shown.windowMessage(message, &result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(widget<QPushButton>("pb_record")->text(), QStringLiteral("untouched"));
}

TEST_F(MainWindowLanguage, DeleteQuestionIsAskedInTheCurrentLanguage) {
    writeMacro(QStringLiteral("Macro1.zns"), macroFile("Macro1", "1", "1"));
    MainWindow& shown = openWindow();
    shown.setTranslator(&translator);
    selectMacro(0);
    answerNextQuestion(QMessageBox::Cancel);
    widget<QPushButton>("pb_deletemacro")->click();
    // No setLanguage call precedes the first question, so the window's starting language is
    // expected to be Chinese. Both questions are answered Cancel, and the last check confirms that
    // Macro1.zns survives them.
    EXPECT_EQ(lastQuestionTitle, QStringLiteral("警告"));
    EXPECT_EQ(lastQuestionText, QStringLiteral("你想删除该宏吗？"));

    shown.setLanguage(1033);
    answerNextQuestion(QMessageBox::Cancel);
    widget<QPushButton>("pb_deletemacro")->click();
    EXPECT_EQ(lastQuestionTitle, QStringLiteral("WarningBox"));
    EXPECT_EQ(lastQuestionText, QStringLiteral("You want delete the Macro?"));
    EXPECT_EQ(macroFiles(), QStringList{QStringLiteral("Macro1.zns")});
}

TEST_F(MainWindowLanguage, RecordingLookHasItsOwnText) {
    MainWindow& shown = openWindow();
    shown.setTranslator(&translator);
    // Recording state switches pb_record to its recording text and the rgb(235, 0, 44) style.
    shown.setRecordButtonState(true);
    EXPECT_EQ(widget<QPushButton>("pb_record")->text(), QStringLiteral("停止录制"));
    EXPECT_TRUE(
        widget<QPushButton>("pb_record")->styleSheet().contains(QStringLiteral("rgb(235, 0, 44)")));
    shown.setLanguage(1033);
    // The recording state is set again after setLanguage(1033), so the English check does not
    // depend on a language switch keeping the recording look.
    shown.setRecordButtonState(true);
    EXPECT_EQ(widget<QPushButton>("pb_record")->text(), QStringLiteral("StopRecord"));
    shown.setRecordButtonState(false);
    EXPECT_EQ(widget<QPushButton>("pb_record")->text(), QStringLiteral("StartRecord"));
    EXPECT_TRUE(widget<QPushButton>("pb_record")
                    ->styleSheet()
                    .contains(QStringLiteral("rgb(0, 126, 255)")));
}

}  // namespace
