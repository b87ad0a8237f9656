// The ".zns" format both ways, byte for byte.
#include <gtest/gtest.h>

#include <ostream>

#include "CaseName.h"
#include "macros/MacroFileFormat.h"

namespace {

// The three bytes that open every written file, ahead of the [General] line.
QByteArray bom() {
    return QByteArray("\xEF\xBB\xBF");
}

// One macro shared by several tests. Its ID keeps its mixed case, and its last two steps have no
// value, which the file shows as the bare action with no trailing space.
MacroScript sampleMacro() {
    MacroScript script;
    script.fileName = QStringLiteral("Macro1.zns");
    script.name = QStringLiteral("Macro1");
    script.scriptId = QStringLiteral("0D1E2F3A-4B5C-6d7e-8F90-A1B2C3D4E5F6");
    script.repeats = QStringLiteral("3");
    script.stopMode = QStringLiteral("0");
    script.steps = {{QStringLiteral("KeyDown"), QStringLiteral("\"Page Up\"")},
                    {QStringLiteral("Delay"), QStringLiteral("120")},
                    {QStringLiteral("KeyUp"), QStringLiteral("\"Page Up\"")},
                    {QStringLiteral("LeftDown"), QString()},
                    {QStringLiteral("Delay"), QString()}};
    return script;
}

// The exact bytes serialize must produce for sampleMacro(): CRLF line ends, then the General keys
// in the order Name, ScriptID, Repeats, StopMode, then one empty line, then one line per step.
const char kSampleFile[] =
    "\xEF\xBB\xBF[General]\r\nName=Macro1\r\nScriptID=0D1E2F3A-4B5C-6d7e-8F90-A1B2C3D4E5F6\r\n"
    "Repeats=3\r\nStopMode=0\r\n\r\n[Script]\r\nKeyDown \"Page Up\"\r\nDelay 120\r\n"
    "KeyUp \"Page Up\"\r\nLeftDown\r\nDelay\r\n";

TEST(MacroFileFormat, WritesBomCrLfAndKeysInOrder) {
    EXPECT_EQ(MacroFileFormat::serialize(sampleMacro()), QByteArray(kSampleFile));
}

// With no steps the file ends right after the [Script] line and its CRLF, with no extra empty
// line.
TEST(MacroFileFormat, MacroWithoutStepsEndsWithScriptLine) {
    MacroScript script = sampleMacro();
    script.steps.clear();
    const QByteArray bytes = MacroFileFormat::serialize(script);
    EXPECT_TRUE(bytes.startsWith(bom()));
    EXPECT_TRUE(bytes.endsWith("StopMode=0\r\n\r\n[Script]\r\n"));
}

TEST(MacroFileFormat, WritesNonAsciiNamesAsUtf8) {
    MacroScript script = sampleMacro();
    script.name = QStringLiteral("宏 ä");
    script.steps.clear();
    // Only the Name line is checked; its bytes must be the UTF-8 form of the name.
    EXPECT_TRUE(MacroFileFormat::serialize(script).contains("Name=\xE5\xAE\x8F \xC3\xA4\r\n"));
}

// Parsing and then serializing must give back the input unchanged, so every field that is read has
// to match what was written.
TEST(MacroFileFormat, ReadsBackWhatItWrote) {
    const MacroScript read = MacroFileFormat::parse(QByteArray(kSampleFile), "Macro1.zns");
    const MacroScript expected = sampleMacro();
    EXPECT_EQ(read.fileName, expected.fileName);
    EXPECT_EQ(read.name, expected.name);
    EXPECT_EQ(read.scriptId, expected.scriptId);
    EXPECT_EQ(read.repeats, expected.repeats);
    EXPECT_EQ(read.stopMode, expected.stopMode);
    EXPECT_EQ(read.steps, expected.steps);
    EXPECT_EQ(MacroFileFormat::serialize(read), QByteArray(kSampleFile));
}

// One reading rule: the bytes handed to parse, the file name passed beside them and every field
// expected back. An empty string means the field is expected to be empty.
struct ReadCase {
    const char* label;
    QByteArray content;
    const char* fileName;
    const char* name;
    const char* scriptId;
    const char* repeats;
    const char* stopMode;
    MacroStepList steps;
};

// A step's value defaults to empty, which is how a bare action line reads.
MacroStep step(const char* action, const char* value = "") {
    return MacroStep{QString::fromUtf8(action), QString::fromUtf8(value)};
}

// The rules in brief. The name is the file name without its extension, and it is set only when a
// [General] line is present. A General line is split at '=' with empty parts dropped, and it sets
// a key only if exactly two parts remain; later lines win. Steps are read only with exactly one
// empty line before [Script], or with [Script] as the second line when [General] is missing. Each
// step splits at its first space, and a lone CR stays in the value.
std::vector<ReadCase> readCases() {
    return {
        {"display name comes from the file name, not the Name key",
         "[General]\nName=b\nScriptID=s\nRepeats=2\nStopMode=1\n\n[Script]\n",
         "a.zns",
         "a",
         "s",
         "2",
         "1",
         {}},
        {"LF without a byte-order mark reads like the written form",
         "[General]\nName=Macro1\nScriptID=0D1E2F3A-4B5C-6d7e-8F90-A1B2C3D4E5F6\nRepeats=3\n"
         "StopMode=0\n\n[Script]\nKeyDown \"Page Up\"\nDelay 120\nKeyUp \"Page Up\"\nLeftDown\n"
         "Delay\n",
         "Macro1.zns", "Macro1", "0D1E2F3A-4B5C-6d7e-8F90-A1B2C3D4E5F6", "3", "0",
         sampleMacro().steps},
        {"a key without a value is no key",
         "[General]\r\nRepeats=\r\n\r\n[Script]\r\n",
         "m.zns",
         "m",
         "",
         "",
         "",
         {}},
        {"a line with two '=' is ignored, a later one counts",
         "[General]\nScriptID=x=y\nRepeats=1\nRepeats=9\nScriptID=z\n\n[Script]\n",
         "m.zns",
         "m",
         "z",
         "9",
         "",
         {}},
        {"a line with two '=' alone leaves the key empty",
         "[General]\nScriptID=x=y\n\n[Script]\n",
         "m.zns",
         "m",
         "",
         "",
         "",
         {}},
        {"empty parts are dropped around '='",
         "[General]\n=Repeats==5=\n\n[Script]\n",
         "m.zns",
         "m",
         "",
         "5",
         "",
         {}},
        {"spaces belong to keys and values",
         "[General]\nRepeats =5\nStopMode= 1\n\n[Script]\n",
         "m.zns",
         "m",
         "",
         "",
         " 1",
         {}},
        {"two empty lines before [Script] lose the steps",
         "[General]\nRepeats=1\n\n\n[Script]\nKeyDown \"A\"\n",
         "m.zns",
         "m",
         "",
         "1",
         "",
         {}},
        {"no empty line before [Script] loses the steps",
         "[General]\nRepeats=1\n[Script]\nKeyDown \"A\"\n",
         "m.zns",
         "m",
         "",
         "1",
         "",
         {}},
        {"steps: cut at the first space, empty lines skipped, trailing space kept out",
         "[General]\n\n[Script]\nKeyDown \"Page Up\"\n\nDelay\nKeyUp \nX a  b \n",
         "m.zns",
         "m",
         "",
         "",
         "",
         {step("KeyDown", "\"Page Up\""), step("Delay"), step("KeyUp"), step("X", "a  b ")}},
        {"without [General] the second line must be [Script]",
         "junk\n[Script]\nDelay 5\n",
         "m.zns",
         "",
         "",
         "",
         "",
         {step("Delay", "5")}},
        {"without [General] a [Script] on the first line is not seen",
         "[Script]\nDelay 5\n",
         "m.zns",
         "",
         "",
         "",
         "",
         {}},
        {"section names are exact",
         "[general]\nRepeats=1\n\n[Script]\n",
         "m.zns",
         "",
         "",
         "",
         "",
         {}},
        {"[Script] with spaces is no section",
         "[General]\n\n[Script] \nDelay 5\n",
         "m.zns",
         "m",
         "",
         "",
         "",
         {}},
        {"only one byte-order mark is skipped",
         "\xEF\xBB\xBF\xEF\xBB\xBF[General]\n\n[Script]\nDelay 5\n",
         "m.zns",
         "",
         "",
         "",
         "",
         {}},
        {"an empty file is still a macro", "", "m.zns", "", "", "", "", {}},
        {"a file ending without a line end keeps its last step",
         "\xEF\xBB\xBF[General]\r\n\r\n[Script]\r\nRightUp",
         "m.zns",
         "m",
         "",
         "",
         "",
         {step("RightUp")}},
        {"a lone CR stays part of the line",
         "[General]\r\n\r\n[Script]\r\nDelay 5\r\r\n",
         "m.zns",
         "m",
         "",
         "",
         "",
         {step("Delay", "5\r")}},
        {"upper-case extension", "[General]\n\n[Script]\n", "UPPER.ZNS", "UPPER", "", "", "", {}},
    };
}

// Lets GoogleTest print a failing case by its label's case name instead of by its raw bytes.
void PrintTo(const ReadCase& row, std::ostream* out) {
    *out << caseName(QString::fromUtf8(row.label));
}

// Each entry of readCases() runs as its own test.
class MacroFileReading : public testing::TestWithParam<ReadCase> {};

// Every field is compared, so a rule that moves data into the wrong field also fails.
void expectReadAs(const MacroScript& script, const ReadCase& row) {
    EXPECT_EQ(script.fileName, QString::fromUtf8(row.fileName));
    EXPECT_EQ(script.name, QString::fromUtf8(row.name));
    EXPECT_EQ(script.scriptId, QString::fromUtf8(row.scriptId));
    EXPECT_EQ(script.repeats, QString::fromUtf8(row.repeats));
    EXPECT_EQ(script.stopMode, QString::fromUtf8(row.stopMode));
    EXPECT_EQ(script.steps, row.steps);
}

TEST_P(MacroFileReading, FollowsTheReadingRules) {
    const ReadCase& row = GetParam();
    SCOPED_TRACE(row.label);
    expectReadAs(MacroFileFormat::parse(row.content, QString::fromUtf8(row.fileName)), row);
}

// A reader shares texts between the files it reads: nothing one file leaves in it may change
// what a later file reads, however many texts meet in its slots.
TEST(MacroFileReader, ReadsEveryFileAsItWouldBeReadAlone) {
    // Thousands of distinct pauses and key names, once in plain ASCII and once with a letter
    // that takes the decoding path.
    struct Crowded {
        // Every crowded file starts with an empty [General] section followed by [Script], so its
        // steps are read from the third line on.
        QByteArray content = "[General]\n\n[Script]\n";
        MacroStepList steps;
    };
    // Index 0 holds the ASCII key names, and index 1 holds the same names with two non-ASCII bytes
    // added.
    std::vector<Crowded> crowded(2);
    for (int i = 0; i < 3000; ++i) {
        const QByteArray pause = QByteArray::number(i);
        // Key numbers cycle through 0 to 96, while each pause from 0 to 2999 appears once. Since
        // 3000 / 97 is 30 remainder 90, numbers 0 to 89 occur 31 times and numbers 90 to 96 occur
        // 30 times.
        const QByteArray number = QByteArray::number(i % 97);
        const QByteArray keys[] = {"\"K" + number + "\"", "\"K" + number + "\xC3\xA9\""};
        for (size_t kind = 0; kind < crowded.size(); ++kind) {
            crowded[kind].content += "Delay " + pause + "\nKeyDown " + keys[kind] + "\n";
            crowded[kind].steps << step("Delay", pause) << step("KeyDown", keys[kind]);
        }
    }

    // One reader parses every file, so anything it keeps between calls is exercised.
    MacroFileFormat::Reader reader;
    // With two rounds, the rule cases are also read after the crowded files have filled the
    // reader, not only by a fresh one.
    for (int round = 0; round < 2; ++round) {
        for (const ReadCase& row : readCases()) {
            SCOPED_TRACE(row.label);
            expectReadAs(reader.parse(row.content, QString::fromUtf8(row.fileName)), row);
        }
        for (const Crowded& file : crowded) {
            EXPECT_EQ(reader.parse(file.content, QStringLiteral("crowded.zns")).steps, file.steps);
        }
    }
}

// Test names come from the labels through caseName, the same form PrintTo uses.
INSTANTIATE_TEST_SUITE_P(Rules, MacroFileReading, testing::ValuesIn(readCases()),
                         [](const testing::TestParamInfo<ReadCase>& info) {
                             return caseName(QString::fromUtf8(info.param.label));
                         });

}  // namespace
