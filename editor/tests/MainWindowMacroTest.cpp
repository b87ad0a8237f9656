// Selecting, adding, renaming and deleting macros; cycle count and stop mode. Every write
// is checked on disk and every notification at a real host thread.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QValidator>

#include <ostream>
#include <string>

#include "EditorFixture.h"

namespace {

// writeThreeMacros creates Macro1 (1 repeat, stop mode 1, script "Delay 50"), Macro2 (7 repeats,
// stop mode 0, empty script) and Macro3 (2 repeats, stop mode 1). macroFile takes a name, Repeats,
// StopMode and an optional script, as the rewrites in later tests show.
class MainWindowMacros : public EditorFixture {
protected:
    // Three macros on disk, as a returning user has them.
    void writeThreeMacros() {
        writeMacro(QStringLiteral("Macro1.zns"), macroFile("Macro1", "1", "1", "Delay 50\r\n"));
        writeMacro(QStringLiteral("Macro2.zns"), macroFile("Macro2", "7", "0"));
        writeMacro(QStringLiteral("Macro3.zns"), macroFile("Macro3", "2", "1"));
    }
};

// a.zns, whose content is built with the name "b", is listed as "a" and ahead of Macro1. Opening
// the window selects nothing and writes nothing.
TEST_F(MainWindowMacros, StartsWithNothingSelectedAndWritesNothing) {
    writeThreeMacros();
    writeMacro(QStringLiteral("a.zns"), macroFile("b", "1", "1"));
    openWindow();
    EXPECT_EQ(listEntries(), (QStringList{"a", "Macro1", "Macro2", "Macro3"}));
    // Index -1 means no selection. The name box, the cycle box and the delete button stay disabled
    // until an entry is chosen.
    EXPECT_EQ(widget<QComboBox>("cb_macrolist")->currentIndex(), -1);
    EXPECT_FALSE(widget<QLineEdit>("le_name")->isEnabled());
    EXPECT_FALSE(widget<QLineEdit>("le_cycletimes")->isEnabled());
    EXPECT_FALSE(widget<QPushButton>("pb_deletemacro")->isEnabled());
    EXPECT_EQ(notifications(), 0);
}

TEST_F(MainWindowMacros, SelectingShowsTheMacrosSettingsWithoutWriting) {
    writeThreeMacros();
    const QByteArray before = readMacro(QStringLiteral("Macro2.zns"));
    openWindow();
    // Index 1 is Macro2, whose stop mode 0 checks rb_breaktype2. Macro1's stop mode 1 checks
    // rb_breaktype1. Macro2's bytes are compared before and after, which shows that selection
    // alone never writes.
    selectMacro(1);
    EXPECT_EQ(widget<QLineEdit>("le_name")->text(), QStringLiteral("Macro2"));
    EXPECT_EQ(widget<QLineEdit>("le_cycletimes")->text(), QStringLiteral("7"));
    EXPECT_TRUE(widget<QRadioButton>("rb_breaktype2")->isChecked());
    EXPECT_TRUE(widget<QPushButton>("pb_deletemacro")->isEnabled());
    selectMacro(0);
    EXPECT_TRUE(widget<QRadioButton>("rb_breaktype1")->isChecked());
    EXPECT_EQ(readMacro(QStringLiteral("Macro2.zns")), before);
    EXPECT_EQ(notifications(), 0);
}

TEST_F(MainWindowMacros, InvalidNumbersShowAsZeroAndUnknownStopModesLeaveTheButtons) {
    // Empty repeats display as "0". Stop mode "5" matches neither button, so rb_breaktype2,
    // checked by hand beforehand, stays checked.
    writeMacro(QStringLiteral("odd.zns"), macroFile("odd", "", "5"));
    openWindow();
    widget<QRadioButton>("rb_breaktype2")->setChecked(true);
    selectMacro(0);
    EXPECT_EQ(widget<QLineEdit>("le_cycletimes")->text(), QStringLiteral("0"));
    EXPECT_TRUE(widget<QRadioButton>("rb_breaktype2")->isChecked());
    EXPECT_EQ(notifications(), 0);
}

TEST_F(MainWindowMacros, CycleCountIsWrittenOnlyWhenItChanges) {
    writeThreeMacros();
    openWindow();
    selectMacro(1);
    // Entering the stored value 7 writes nothing. Entering 8 rewrites the file and notifies once.
    // A second 8 is again a no-op, so the comparison is against the last saved value, not the
    // value first loaded.
    typeAndReturn("le_cycletimes", QStringLiteral("7"));
    EXPECT_EQ(notifications(), 0);
    typeAndReturn("le_cycletimes", QStringLiteral("8"));
    EXPECT_EQ(readMacro(QStringLiteral("Macro2.zns")), macroFile("Macro2", "8", "0"));
    EXPECT_EQ(notifications(), 1);
    typeAndReturn("le_cycletimes", QStringLiteral("8"));
    EXPECT_EQ(notifications(), 1);
}

TEST_F(MainWindowMacros, CycleCountRefusesWhatTheValidatorRefuses) {
    writeThreeMacros();
    openWindow();
    selectMacro(1);
    // None of these entries may reach the file, which must still hold 7 repeats with no
    // notification. 100001 is one above the 100000 that the next test expects the validator to
    // accept.
    for (const char* text : {"", "100001", "-", "abc"}) {
        typeAndReturn("le_cycletimes", QString::fromLatin1(text));
    }
    EXPECT_EQ(readMacro(QStringLiteral("Macro2.zns")), macroFile("Macro2", "7", "0"));
    EXPECT_EQ(notifications(), 0);
}

// The boxes take a plain decimal number whatever the user's locale: "1,000" would be saved
// as Repeats=0 and recorded as "Delay 1,000", which no player can use.
TEST_F(MainWindowMacros, NumberBoxesTakePlainDigitsOnly) {
    // US English uses a comma as its group separator, so "1,000" would pass a locale-aware number
    // check. The previous default locale is restored at the end, and the same cases are applied to
    // both boxes.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    writeThreeMacros();
    openWindow();
    selectMacro(1);
    // The click enables le_delaytime, so both boxes are live while their validators are checked.
    widget<QRadioButton>("rb_defaulttime")->click();
    const struct {
        const char* text;
        QValidator::State state;
    } cases[] = {
        {"1,000", QValidator::Invalid}, {"1.000", QValidator::Invalid},
        {"1 000", QValidator::Invalid}, {"+5", QValidator::Invalid},
        {"٣", QValidator::Invalid},     {"1000", QValidator::Acceptable},
        {"0", QValidator::Acceptable},  {"100000", QValidator::Acceptable},
    };
    for (const char* box : {"le_cycletimes", "le_delaytime"}) {
        const QValidator* validator = widget<QLineEdit>(box)->validator();
        ASSERT_NE(validator, nullptr) << box;
        for (const auto& entry : cases) {
            QString text = QString::fromUtf8(entry.text);
            // The cursor is placed after the last character, as if the whole string had just been
            // typed. The cases include a non-ASCII digit and a leading plus sign, and both must be
            // Invalid.
            int position = text.size();
            EXPECT_EQ(validator->validate(text, position), entry.state) << box << " " << entry.text;
        }
    }

    // Pasted or typed, the separator never gets in, and nothing is saved for it.
    auto* cycles = widget<QLineEdit>("le_cycletimes");
    // setText does not go through the validator, so the box now holds "1,000". Return must save
    // nothing, because the text is not acceptable input.
    cycles->setText(QStringLiteral("1,000"));
    QTest::keyClick(cycles, Qt::Key_Return);
    EXPECT_EQ(readMacro(QStringLiteral("Macro2.zns")), macroFile("Macro2", "7", "0"));
    EXPECT_EQ(notifications(), 0);
    // Typed key by key, the comma does not get in, which leaves "1000". That text is acceptable
    // and is saved as Repeats=1000.
    typeAndReturn("le_cycletimes", QStringLiteral("1,000"));
    EXPECT_EQ(cycles->text(), QStringLiteral("1000"));
    EXPECT_EQ(readMacro(QStringLiteral("Macro2.zns")), macroFile("Macro2", "1000", "0"));
    QLocale::setDefault(previous);
}

TEST_F(MainWindowMacros, StopModeIsWrittenOnlyWhenItChanges) {
    writeThreeMacros();
    openWindow();
    widget<QRadioButton>("rb_breaktype2")->click();  // nothing selected: nothing to write
    EXPECT_EQ(notifications(), 0);
    // Selecting Macro1 checks rb_breaktype1 from code. That must not count as a change or notify.
    selectMacro(0);
    EXPECT_TRUE(widget<QRadioButton>("rb_breaktype1")->isChecked());
    EXPECT_EQ(notifications(), 0);
    // Clicking rb_breaktype2 writes StopMode 0 and keeps the "Delay 50" script line. Clicking the
    // already checked button again writes and notifies nothing.
    widget<QRadioButton>("rb_breaktype2")->click();
    EXPECT_EQ(readMacro(QStringLiteral("Macro1.zns")),
              macroFile("Macro1", "1", "0", "Delay 50\r\n"));
    EXPECT_EQ(notifications(), 1);
    widget<QRadioButton>("rb_breaktype2")->click();
    EXPECT_EQ(notifications(), 1);
}

TEST_F(MainWindowMacros, DelayOptionsNeverWrite) {
    writeThreeMacros();
    openWindow();
    selectMacro(0);
    auto* delay = widget<QLineEdit>("le_delaytime");
    // The box shows 50 while Macro1, whose script holds "Delay 50", is selected. Only
    // rb_defaulttime enables the box, and none of the three delay options ever writes the file.
    EXPECT_EQ(delay->text(), QStringLiteral("50"));
    EXPECT_FALSE(delay->isEnabled());
    widget<QRadioButton>("rb_defaulttime")->click();
    EXPECT_TRUE(delay->isEnabled());
    widget<QRadioButton>("rb_notime")->click();
    EXPECT_FALSE(delay->isEnabled());
    widget<QRadioButton>("rb_recordtime")->click();
    EXPECT_FALSE(delay->isEnabled());
    EXPECT_EQ(notifications(), 0);
}

TEST_F(MainWindowMacros, AddingTakesTheFirstFreeNumberFromTheCount) {
    writeMacro(QStringLiteral("Macro1.zns"), macroFile("Macro1", "1", "1"));
    writeMacro(QStringLiteral("Macro3.zns"), macroFile("Macro3", "1", "1"));
    openWindow();
    // Numbering starts after the count of listed macros. With two macros, Macro3 is tried first
    // and is taken, so the new macro is Macro4, and the gap at Macro2 is not reused. The new entry
    // is selected at index 2 with 1 cycle.
    widget<QPushButton>("pb_addmacro")->click();
    EXPECT_EQ(listEntries(), (QStringList{"Macro1", "Macro3", "Macro4"}));
    EXPECT_EQ(widget<QComboBox>("cb_macrolist")->currentIndex(), 2);
    EXPECT_EQ(widget<QLineEdit>("le_name")->text(), QStringLiteral("Macro4"));
    EXPECT_EQ(widget<QLineEdit>("le_cycletimes")->text(), QStringLiteral("1"));

    const QByteArray bytes = readMacro(QStringLiteral("Macro4.zns"));
    // The file starts with the UTF-8 byte order mark, followed by CRLF lines. These hold a General
    // section with Name, a ScriptID in 8-4-4-4-12 hex groups, Repeats=1 and StopMode=1, then a
    // blank line and an empty Script section.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString written = QString::fromUtf8(bytes.mid(3));
    const QRegularExpression form(QStringLiteral(
        "^\\[General\\]\r\nName=Macro4\r\nScriptID=[0-9A-F]{8}-[0-9A-F]{4}-[0-9a-f]{4}-"
        "[0-9A-F]{4}-[0-9A-F]{12}\r\nRepeats=1\r\nStopMode=1\r\n\r\n\\[Script\\]\r\n$"));
    EXPECT_TRUE(form.match(written).hasMatch()) << written.toStdString();
    EXPECT_EQ(notifications(), 1);
}

TEST_F(MainWindowMacros, AddingToAnEmptyFolderSelectsMacro1) {
    openWindow();
    widget<QPushButton>("pb_addmacro")->click();
    widget<QPushButton>("pb_addmacro")->click();
    EXPECT_EQ(listEntries(), (QStringList{"Macro1", "Macro2"}));
    EXPECT_EQ(macroFiles(), (QStringList{"Macro1.zns", "Macro2.zns"}));
    EXPECT_EQ(widget<QComboBox>("cb_macrolist")->currentIndex(), 1);
    EXPECT_EQ(notifications(), 2);
}

TEST_F(MainWindowMacros, RenamingMovesTheFileAndNotifiesOnce) {
    writeThreeMacros();
    openWindow();
    selectMacro(0);
    auto* name = widget<QLineEdit>("le_name");
    // Editing the name updates the list entry at once, and an empty box shows the old name.
    // Neither edit touches the disk; only Return renames the file, which keeps its repeats, stop
    // mode and script.
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_EQ(listEntries().at(0), QStringLiteral("Macro1"));  // empty box: the old name shows
    QTest::keyClicks(name, QStringLiteral("Jump"));
    EXPECT_EQ(listEntries().at(0), QStringLiteral("Jump"));
    EXPECT_EQ(notifications(), 0);
    QTest::keyClick(name, Qt::Key_Return);

    EXPECT_EQ(macroFiles(), (QStringList{"Jump.zns", "Macro2.zns", "Macro3.zns"}));
    EXPECT_EQ(readMacro(QStringLiteral("Jump.zns")), macroFile("Jump", "1", "1", "Delay 50\r\n"));
    EXPECT_EQ(notifications(), 1);
    // A second Return with an unchanged name writes and notifies nothing.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(notifications(), 1);
}

// A file that arrived after the start is not in the list, but it is data all the same: a
// rename onto its name is refused as one onto a listed macro is.
TEST_F(MainWindowMacros, RenamingOntoAFileThatArrivedAfterTheStartIsRefused) {
    writeThreeMacros();
    openWindow();
    const QByteArray arrived = macroFile("B", "7", "1", "KeyDown \"Z\"\r\n");
    writeMacro(QStringLiteral("B.zns"), arrived);
    const QByteArray first = readMacro(QStringLiteral("Macro1.zns"));
    selectMacro(0);
    // B.zns was written after openWindow, so the list does not know it. Both files must keep their
    // bytes, and the box and list entry go back to Macro1. Renaming to C afterwards still works
    // and leaves B.zns alone.
    typeAndReturn("le_name", QStringLiteral("B"));
    EXPECT_EQ(readMacro(QStringLiteral("B.zns")), arrived);
    EXPECT_EQ(readMacro(QStringLiteral("Macro1.zns")), first);
    EXPECT_EQ(listEntries().at(0), QStringLiteral("Macro1"));
    EXPECT_EQ(widget<QLineEdit>("le_name")->text(), QStringLiteral("Macro1"));
    EXPECT_EQ(macroFiles(), (QStringList{"B.zns", "Macro1.zns", "Macro2.zns", "Macro3.zns"}));
    EXPECT_EQ(notifications(), 0);

    // Another name still renames.
    typeAndReturn("le_name", QStringLiteral("C"));
    EXPECT_EQ(macroFiles(), (QStringList{"B.zns", "C.zns", "Macro2.zns", "Macro3.zns"}));
    EXPECT_EQ(readMacro(QStringLiteral("B.zns")), arrived);
    EXPECT_EQ(notifications(), 1);
}

TEST_F(MainWindowMacros, AddingPassesOverAFileThatArrivedAfterTheStart) {
    writeThreeMacros();
    openWindow();
    const QByteArray arrived = macroFile("Macro4", "7", "1", "KeyDown \"Z\"\r\n");
    // Three listed macros make Macro4 the first candidate. Because Macro4.zns already exists on
    // disk it is passed over, Macro5 is created, and the arrived file keeps its bytes.
    writeMacro(QStringLiteral("Macro4.zns"), arrived);
    widget<QPushButton>("pb_addmacro")->click();
    EXPECT_EQ(readMacro(QStringLiteral("Macro4.zns")), arrived);
    EXPECT_EQ(widget<QLineEdit>("le_name")->text(), QStringLiteral("Macro5"));
    EXPECT_EQ(macroFiles(), (QStringList{"Macro1.zns", "Macro2.zns", "Macro3.zns", "Macro4.zns",
                                         "Macro5.zns"}));
}

// Return on an emptied name keeps Macro3 in the list and on disk under its old name, but leaves
// the box empty. The file is written again with identical content and one notification.
TEST_F(MainWindowMacros, EmptiedNameKeepsTheMacrosNameAndRewritesIt) {
    writeThreeMacros();
    openWindow();
    selectMacro(2);
    auto* name = widget<QLineEdit>("le_name");
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(listEntries().at(2), QStringLiteral("Macro3"));
    EXPECT_EQ(name->text(), QString());
    EXPECT_EQ(macroFiles(), (QStringList{"Macro1.zns", "Macro2.zns", "Macro3.zns"}));
    EXPECT_EQ(readMacro(QStringLiteral("Macro3.zns")), macroFile("Macro3", "2", "1"));
    EXPECT_EQ(notifications(), 1);
}

class RefusedNames : public MainWindowMacros, public testing::WithParamInterface<const char*> {};

// Each refused name is put back into the box, and no file is renamed or overwritten. Macro2.zns is
// compared with its original bytes so that a rename onto it would show.
TEST_P(RefusedNames, BringBackTheOldNameAndTouchNoFile) {
    writeThreeMacros();
    const QByteArray second = readMacro(QStringLiteral("Macro2.zns"));
    openWindow();
    selectMacro(0);
    typeAndReturn("le_name", QString::fromUtf8(GetParam()));
    EXPECT_EQ(listEntries(), (QStringList{"Macro1", "Macro2", "Macro3"}));
    EXPECT_EQ(widget<QLineEdit>("le_name")->text(), QStringLiteral("Macro1"));
    EXPECT_EQ(macroFiles(), (QStringList{"Macro1.zns", "Macro2.zns", "Macro3.zns"}));
    EXPECT_EQ(readMacro(QStringLiteral("Macro2.zns")), second);
    EXPECT_EQ(notifications(), 0);
}

// The rows cover the macro's own name, other macros' names in a different letter case (so the
// clash check ignores case), a path separator in each direction, and the "." and ".." names.
INSTANTIATE_TEST_SUITE_P(Names, RefusedNames,
                         testing::Values("Macro1", "Macro2", "MACRO2", "macro3", "a/b", "..\\x",
                                         "..", "."));

// Cancel keeps the list, the selection and the files unchanged. A non-empty lastQuestionText
// proves that the question was asked.
TEST_F(MainWindowMacros, CancellingTheDeleteQuestionChangesNothing) {
    writeThreeMacros();
    openWindow();
    selectMacro(1);
    answerNextQuestion(QMessageBox::Cancel);
    widget<QPushButton>("pb_deletemacro")->click();
    EXPECT_FALSE(lastQuestionText.isEmpty());
    EXPECT_EQ(listEntries(), (QStringList{"Macro1", "Macro2", "Macro3"}));
    EXPECT_EQ(widget<QComboBox>("cb_macrolist")->currentIndex(), 1);
    EXPECT_EQ(macroFiles(), (QStringList{"Macro1.zns", "Macro2.zns", "Macro3.zns"}));
    EXPECT_EQ(notifications(), 0);
}

// selected is the index that is deleted, remaining is the list afterwards, and nowSelected is the
// name expected in the box.
struct DeleteCase {
    int selected;
    QStringList remaining;
    QString nowSelected;
};

// The test name comes from the index alone, such as "Selected1", which keeps each of the three
// rows unique.
std::string deleteCaseName(const DeleteCase& row) {
    return "Selected" + std::to_string(row.selected);
}

void PrintTo(const DeleteCase& row, std::ostream* out) {
    *out << deleteCaseName(row);
}

class DeletingMacros : public MainWindowMacros, public testing::WithParamInterface<DeleteCase> {};

TEST_P(DeletingMacros, SelectsTheEntryThatTakesItsPlace) {
    writeThreeMacros();
    openWindow();
    selectMacro(GetParam().selected);
    answerNextQuestion(QMessageBox::Ok);
    widget<QPushButton>("pb_deletemacro")->click();
    EXPECT_EQ(listEntries(), GetParam().remaining);
    EXPECT_EQ(widget<QLineEdit>("le_name")->text(), GetParam().nowSelected);
    QStringList files;
    for (const QString& name : GetParam().remaining) {
        files << name + QStringLiteral(".zns");
    }
    EXPECT_EQ(macroFiles(), files);
    EXPECT_EQ(notifications(), 1);
}

// Deleting the middle entry selects Macro3, which moves into index 1. Deleting the last entry
// selects the new last, Macro2. Deleting the first selects the new first, Macro2. Exactly one
// notification is sent each time.
INSTANTIATE_TEST_SUITE_P(Positions, DeletingMacros,
                         testing::Values(DeleteCase{1, {"Macro1", "Macro3"}, "Macro3"},
                                         DeleteCase{2, {"Macro1", "Macro2"}, "Macro2"},
                                         DeleteCase{0, {"Macro2", "Macro3"}, "Macro2"}),
                         [](const testing::TestParamInfo<DeleteCase>& info) {
                             return deleteCaseName(info.param);
                         });

// With nothing left, the name box and the delete button return to the disabled start state.
TEST_F(MainWindowMacros, DeletingTheOnlyMacroLeavesNothingSelected) {
    writeMacro(QStringLiteral("Macro1.zns"), macroFile("Macro1", "1", "1"));
    openWindow();
    selectMacro(0);
    answerNextQuestion(QMessageBox::Ok);
    widget<QPushButton>("pb_deletemacro")->click();
    EXPECT_TRUE(listEntries().isEmpty());
    EXPECT_TRUE(macroFiles().isEmpty());
    EXPECT_FALSE(widget<QLineEdit>("le_name")->isEnabled());
    EXPECT_FALSE(widget<QPushButton>("pb_deletemacro")->isEnabled());
    EXPECT_EQ(notifications(), 1);
}

TEST_F(MainWindowMacros, DeletingRemovesTheMacrosOwnFile) {
    // Without "[General]" the display name is empty; the file is still the macro's.
    writeMacro(QStringLiteral("plain.zns"), QByteArray("just text\r\n"));
    writeMacro(QStringLiteral(".zns.keep"), QByteArray("unrelated"));
    openWindow();
    ASSERT_EQ(listEntries(), QStringList{QString()});
    selectMacro(0);
    answerNextQuestion(QMessageBox::Ok);
    widget<QPushButton>("pb_deletemacro")->click();
    EXPECT_EQ(macroFiles(), QStringList{QStringLiteral(".zns.keep")});
    EXPECT_EQ(notifications(), 1);
}

TEST_F(MainWindowMacros, AFailedSaveKeepsTheChangeAndStaysSilent) {
    writeThreeMacros();
    openWindow();
    selectMacro(1);
    // Removing the whole folder makes the save fail. The folder must not be created again and no
    // notification is sent. The count of 9 still shows after selecting away and back, so the edit
    // is kept in memory.
    ASSERT_TRUE(QDir(macroFolder()).removeRecursively());
    typeAndReturn("le_cycletimes", QStringLiteral("9"));
    EXPECT_FALSE(QDir(macroFolder()).exists());
    EXPECT_EQ(notifications(), 0);
    selectMacro(0);
    selectMacro(1);
    EXPECT_EQ(widget<QLineEdit>("le_cycletimes")->text(), QStringLiteral("9"));
}

}  // namespace
