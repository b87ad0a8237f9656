// ApplyProfile: the block images and commands a document produces, byte for byte.
#include "ApplyExpectation.h"
#include "DriverFixture.h"

#include <gmock/gmock.h>

#include <ostream>

#include <functional>
#include <string>

namespace driver_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Unlisted bytes stay zero, so a shorter list gives a zero-padded 8-byte report.
rx4820sim::Report Report(std::initializer_list<uint8_t> bytes) {
    rx4820sim::Report report{};
    std::copy(bytes.begin(), bytes.end(), report.begin());
    return report;
}

// The commands of one application after any set-rate commands: erase and write both
// blocks, set every profile's level, select the profile.
ReportLog ApplicationCommands(const ApplyExpectation& expected) {
    ReportLog log;
    const std::pair<uint8_t, const std::array<uint8_t, 256>*> blocks[] = {
        {5, &expected.keyBlock}, {6, &expected.settingsBlock}};
    // Per block: one erase whose bytes 3 to 6 carry the guard, then 64 writes of four bytes each,
    // with byte 2 the offset and byte 3 the block number × 16 + 4 (0x54 for block 5, 0x64 for
    // block 6).
    for (const auto& [number, image] : blocks) {
        const auto guard = rx4820sim::wire::EraseGuard(number);
        log.push_back(Report({0xBB, 0x03, number, guard[0], guard[1], guard[2], guard[3], 0}));
        for (unsigned offset = 0; offset < 256; offset += 4) {
            const auto& b = *image;
            log.push_back(Report({0xBB, 0x01, static_cast<uint8_t>(offset),
                                  static_cast<uint8_t>(number * 16 + 4), b[offset], b[offset + 1],
                                  b[offset + 2], b[offset + 3]}));
        }
    }
    const auto& l = expected.levels;
    // 0x1F addresses every profile; bytes 3 to 7 hold the levels of profiles 0 to 4.
    log.push_back(Report({0xBB, 0x21, 0x1F, l[0], l[1], l[2], l[3], l[4]}));
    // Byte 2 is 8, the status command's profile selection.
    log.push_back(Report({0xBB, 0x20, 0x08, expected.selectedProfile, 0, 0, 0, 0}));
    return log;
}

class ApplyProfileTest : public DriverFixture {
protected:
    void SetUp() override { Connect(); }

    void ExpectApplied(const ApplyExpectation& expected) {
        EXPECT_THAT(mouse_->KeyBlock(), ElementsAreArray(expected.keyBlock));
        EXPECT_THAT(mouse_->SettingsBlock(), ElementsAreArray(expected.settingsBlock));
        const auto settings = mouse_->ProfileSettings();
        for (int p = 0; p < 5; ++p) {
            // The low nibble of each profile's settings byte is its level, the high nibble its
            // rate.
            EXPECT_EQ(settings[p] & 0x0F, expected.levels[p]) << "level of profile " << p;
        }
        EXPECT_EQ(mouse_->CurrentProfile(), expected.selectedProfile);
    }
};

TEST_F(ApplyProfileTest, AnEmptyProfileSetWritesTheFactoryImagesWithNoProfileEnabled) {
    ASSERT_EQ(device_->ApplyProfile(R"({"CurrentProfile": 0, "ProfileSet": []})"), 1);
    const ApplyExpectation expected;
    ExpectApplied(expected);
    // The whole received log must equal these commands, so an empty set sends no set-rate command
    // and nothing else.
    EXPECT_THAT(mouse_->Received(), ElementsAreArray(ApplicationCommands(expected)));
}

TEST_F(ApplyProfileTest, ReportRatesGoOutFirstInProfileOrder) {
    // Profile 1 is {} with no Profile object, so it is not present; profile 2's empty Profile
    // object still counts as present.
    ASSERT_EQ(device_->ApplyProfile(R"({"CurrentProfile": 3, "ProfileSet": [
        {"Profile": {"ReportRate": 2}}, {}, {"Profile": {}},
        {"Enable": 1, "Profile": {"ReportRate": 1, "DPI": 7}}]})"),
              1);
    ApplyExpectation expected;
    expected.ProfilePresent(0);
    expected.ProfilePresent(2);
    expected.ProfilePresent(3);
    // Enable 1 on profile 3 adds bit 3 to the no-profile value: 0xC0 | 0x08 = 0xC8.
    expected.Setting(0x0C, {0xC8});
    expected.levels = {0, 0, 0, 7, 0};
    expected.selectedProfile = 3;
    ExpectApplied(expected);

    // A set-rate command marks its profile in byte 2 as bit p and carries the rate at byte 3 + p:
    // profile 0 gives 0x01 with byte 3 = 2, profile 3 gives 0x08 with byte 6 = 1.
    ReportLog commands = {Report({0xBB, 0x22, 0x01, 2, 0, 0, 0, 0}),
                          Report({0xBB, 0x22, 0x08, 0, 0, 0, 1, 0})};
    const ReportLog rest = ApplicationCommands(expected);
    commands.insert(commands.end(), rest.begin(), rest.end());
    EXPECT_THAT(mouse_->Received(), ElementsAreArray(commands));
    // Profile 3's rate is the high nibble of its settings byte.
    EXPECT_EQ(mouse_->ProfileSettings()[3] >> 4, 1);
}

struct DocumentCase {
    const char* name;
    const char* document;
    std::function<void(ApplyExpectation&)> expect;
    friend void PrintTo(const DocumentCase& value, std::ostream* out) { *out << value.name; }
};

class ApplyDocumentTest : public ApplyProfileTest,
                          public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(ApplyDocumentTest, WritesExactlyTheDocumentedBytes) {
    ASSERT_EQ(device_->ApplyProfile(GetParam().document), 1);
    ApplyExpectation expected;
    // Each case edits a default expectation; then both images, the five levels and the selection
    // are compared.
    GetParam().expect(expected);
    ExpectApplied(expected);
}

const DocumentCase kDocumentCases[] = {
    {"EnableBits",
     R"({"CurrentProfile": 2, "ProfileSet": [{"Enable": 1}, {"Enable": 0}, {"Enable": 1},
        {"Enable": 2}, {"Enable": "1"}, {"Enable": 1}]})",
     [](ApplyExpectation& e) {
         // Only a numeric 1 enables: profiles 0 and 2 set bits 0 and 2, so 0xC0 | 0x05 = 0xC5,
         // while 0, 2 and the string "1" do not, and the sixth entry changes nothing.
         e.Setting(0x0C, {0xC5});
         e.selectedProfile = 2;
     }},
    {"KeyValues",
     R"({"CurrentProfile": 0, "ProfileSet": [{}, {"Profile": {"KeyDefine": [
        {"KeyValue": "14281"}, {"KeyValue": "FE0000"}, {"KeyValue": "3FFFF"},
        {"KeyValue": "FFFF"}, {"KeyValue": "0x20041"}, {"KeyValue": "1001Fzz"},
        {"KeyValue": "10099"}]}}]})",
     [](ApplyExpectation& e) {
         // Key slots are two bytes, low byte first, and profile 1's start at 32: 14281 gives 81
         // 42, 0x20041 gives 41 00 in slot 4 and 1001Fzz gives 1F 00 in slot 5; slot 6 must still
         // hold its factory bytes.
         e.ProfilePresent(1);
         e.Key(32, {0x81, 0x42, 0xC4, 0x4A});
         e.Key(40, {0x41, 0x00, 0x1F, 0x00});  // slots 2 and 3 keep their defaults
     }},
    {"KeysOfTheWrongTypeAreSkipped",
     R"({"CurrentProfile": 0, "ProfileSet": [{"Profile": {"KeyDefine": [
        "10001", {"KeyValue": 65537}, {"KeyValue": "10003"}]}}]})",
     [](ApplyExpectation& e) {
         // Entries of the wrong type keep their place, so the third entry, 10003, lands in slot 2
         // at offset 4 as 03 00.
         e.ProfilePresent(0);
         e.Key(4, {0x03, 0x00});
     }},
    {"QuickKeys",
     R"({"CurrentProfile": 0, "ProfileSet": [
        {"Profile": {"QSDPIEnable": 1, "QSDPIKey": 8, "QSReportRateEnable": 1,
                     "QSReportRateKey": 9, "QSWheelKey": 0}},
        {"Profile": {"QSDPIEnable": 0, "QSDPIKey": 3, "QSReportRateEnable": 1,
                     "QSReportRateKey": 0, "QSWheelKey": 9}}]})",
     [](ApplyExpectation& e) {
         // Each profile has three quick-key bytes at 0xB0 + 4p; ProfilePresent zeroes them, then
         // the document's values are expected there.
         e.ProfilePresent(0);
         e.ProfilePresent(1);
         e.Setting(0xB0, {9, 0, 1});
         e.Setting(0xB4, {0, 1, 0});
     }},
    {"Gears",
     R"({"CurrentProfile": 0, "ProfileSet": [{}, {}, {"Profile": {"QSDPI": 13, "DPILevel": [
        {"DPIGear": 13}, {"DPIGear": 14}, {"DPIGear": 0}, {"DPIGear": 5}, {"DPIGear": 1}]}},
        {"Profile": {"QSDPI": 14}}]})",
     [](ApplyExpectation& e) {
         // 0xE8 is 216 + 8 × 2, the gear record GetDpiGears reads for profile 2; only its first
         // four bytes are expected to change, though five gears are listed.
         e.ProfilePresent(2);
         e.ProfilePresent(3);
         e.Setting(0xA8, {0x0E});
         e.Setting(0xE8, {0x0E, 0x07, 0x01, 0x06});
     }},
    {"LightingStyles",
     R"({"CurrentProfile": 0, "ProfileSet": [
        {"Profile": {"LEEnable": 1, "LEColor": 0, "LEBreak": 0, "LEStyles": 0}},
        {"Profile": {"LEEnable": 1, "LEColor": 1, "LEBreak": 1, "LEStyles": 1}},
        {"Profile": {"LEEnable": 1, "LEColor": 2, "LEBreak": 0, "LEStyles": 2}},
        {"Profile": {"LEEnable": 1, "LEColor": 3, "LEBreak": 1, "LEStyles": 3}},
        {"Profile": {"LEEnable": 1, "LEColor": 4, "LEBreak": 0, "LEStyles": 4}}]})",
     [](ApplyExpectation& e) {
         // Each profile's lighting record is four bytes at 0xD0 + 4p; byte 3 stays at the 4 that
         // ProfilePresent puts there.
         for (int p = 0; p < 5; ++p) {
             e.ProfilePresent(p);
         }
         e.Key(0xD0, {0xF9, 0x08, 0x22, 0x04});
         e.Key(0xD4, {0x94, 0x01, 0x44, 0x04});
         e.Key(0xD8, {0xB0, 0x08, 0x44, 0x04});
         e.Key(0xDC, {0xA4, 0x0F, 0x44, 0x04});
         e.Key(0xE0, {0xE3, 0x08, 0x44, 0x04});
     }},
    {"LightingOutOfRange",
     R"({"CurrentProfile": 0, "ProfileSet": [
        {"Profile": {"LEEnable": 2, "LEColor": 8, "LEBreak": 1, "LEStyles": 5}},
        {"Profile": {"LEColor": 7}}]})",
     [](ApplyExpectation& e) {
         // Only byte 0 of each of these records is expected to differ from what ProfilePresent
         // leaves.
         e.ProfilePresent(0);
         e.ProfilePresent(1);
         e.Key(0xD0, {0x04});
         e.Key(0xD4, {0x70});
     }},
    {"IndicatorColoursFromProfileZeroOnly",
     R"({"CurrentProfile": 0, "ProfileSet": [
        {"Profile": {"DPILevel": [{"DPILEColor": 1}, {"DPILEColor": 7}, {"DPILEColor": 0}]}},
        {"Profile": {"DPILevel": [{"DPILEColor": 3}, {"DPILEColor": 3}, {"DPILEColor": 3},
                                  {"DPILEColor": 3}]}}]})",
     [](ApplyExpectation& e) {
         // Indicator records are four bytes each from 0xA0: profile 0's three colours fill 0xA0 to
         // 0xAB, and profile 1's four entries change nothing.
         e.ProfilePresent(0);
         e.ProfilePresent(1);
         e.Key(0xA0, {0x92, 0x05, 0x44, 0x04, 0xF2, 0x05, 0x44, 0x04, 0x82, 0x05, 0x44, 0x04});
     }},
    {"FourIndicatorsAtMost",
     R"({"CurrentProfile": 0, "ProfileSet": [{"Profile": {"DPILevel": [
        {"DPILEColor": 4}, {"DPILEColor": 5}, {"DPILEColor": 6}, {}, {"DPILEColor": 2}]}}]})",
     [](ApplyExpectation& e) {
         // Five entries fill four records and the fifth is dropped; the fourth, which has no
         // colour, is expected to hold the same bytes as colour 0 in the case above.
         e.ProfilePresent(0);
         e.Key(0xA0, {0xE2, 0x05, 0x44, 0x04, 0xC2, 0x05, 0x44, 0x04, 0xD2, 0x05, 0x44, 0x04, 0x82,
                      0x05, 0x44, 0x04});
     }},
    {"AxisFactorsSleepAndRepeat",
     R"({"CurrentProfile": 0, "ProfileSet": [{}, {}, {},
        {"Profile": {"CPIX": 0, "CPIY": 10, "RepeaterSpeed": 300, "LESleep": 511}},
        {"Profile": {"CPIX": 11, "CPIY": 1}}]})",
     [](ApplyExpectation& e) {
         // Beyond what ProfilePresent does, profiles 3 and 4 are expected to change only key-block
         // bytes 0xF8 to 0xFD and settings byte 0x9F.
         e.ProfilePresent(3);
         e.ProfilePresent(4);
         e.Key(0xF8, {0x1A, 0x21, 0x0F, 0x2C});
         e.Key(0xFC, {0x11, 0x15});
         e.Setting(0x9F, {0xFF});
     }},
    {"LevelsUseTheLowByte",
     R"({"CurrentProfile": 260, "ProfileSet": [{"Profile": {"DPI": 7}}, {"Profile": {"DPI": 256}},
        {"Profile": {"DPI": -1}}, {"Profile": {"DPI": 15}}, {"DPI": 3}]})",
     [](ApplyExpectation& e) {
         // CurrentProfile 260 is 0x104, whose low byte selects profile 4; 256 and -1 both end as
         // level 0, and profile 4's DPI lies outside a Profile object, so that profile is neither
         // present nor given a level.
         for (int p = 0; p < 4; ++p) {
             e.ProfilePresent(p);
         }
         e.levels = {7, 0, 0, 15, 0};
         e.selectedProfile = 4;
     }},
    {"ValuesOfTheWrongTypeCountAsAbsent",
     R"({"CurrentProfile": 0, "ProfileSet": [{"Profile": [1]}, {"Profile": {"KeyDefine": {},
        "DPILevel": {"DPIGear": 3}, "QSWheelKey": "2", "CPIX": 1.5, "LESleep": -4}}]})",
     [](ApplyExpectation& e) { e.ProfilePresent(1); }},
};

// Cases are named by their name field, so a failure shows which document broke.
INSTANTIATE_TEST_SUITE_P(Documents, ApplyDocumentTest, ::testing::ValuesIn(kDocumentCases),
                         [](const auto& info) { return std::string(info.param.name); });

class UnusableDocumentTest : public ApplyProfileTest,
                             public ::testing::WithParamInterface<const char*> {};

TEST_P(UnusableDocumentTest, FailsAndSendsNothing) {
    EXPECT_EQ(device_->ApplyProfile(GetParam()), 0);
    // Each of these is rejected before any report goes out, so the mouse's log stays empty.
    EXPECT_TRUE(mouse_->Received().empty());
}

// The list covers missing or mistyped fields, a negative profile, a top-level array and a
// truncated document, and, for a strict reader, trailing commas and leading bytes before the
// object.
INSTANTIATE_TEST_SUITE_P(
    Documents, UnusableDocumentTest,
    ::testing::Values("", "not json", R"({"ProfileSet": []})", R"({"CurrentProfile": 0})",
                      R"({"CurrentProfile": -1, "ProfileSet": []})",
                      R"({"CurrentProfile": "0", "ProfileSet": []})",
                      R"({"CurrentProfile": 0, "ProfileSet": {}})", R"([0, []])",
                      R"({"CurrentProfile": 0, "ProfileSet": [)",
                      // What a lenient reader would take.
                      R"({"CurrentProfile": 0, "ProfileSet": [],})",
                      R"({"CurrentProfile": 0, "ProfileSet": [{},]})",
                      "\xEF\xBB\xBF{\"CurrentProfile\": 0, \"ProfileSet\": []}"));

TEST_F(ApplyProfileTest, ANullOrDeeplyNestedDocumentFailsAndSendsNothing) {
    EXPECT_EQ(device_->ApplyProfile(nullptr), 0);
    // A document 100000 arrays deep must fail like a null one, with nothing sent.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_EQ(device_->ApplyProfile(deep.c_str()), 0);
    EXPECT_TRUE(mouse_->Received().empty());
}

TEST_F(ApplyProfileTest, AProfileTheMouseDoesNotHaveIsNotSelected) {
    // Profile 5 passes validation but cannot be selected: the blocks and levels go out, the result
    // is 0, and the last report is the level command.
    EXPECT_EQ(device_->ApplyProfile(R"({"CurrentProfile": 5, "ProfileSet": []})"), 0);
    const ReportLog commands = mouse_->Received();
    ASSERT_FALSE(commands.empty());
    EXPECT_THAT(commands.back(), ElementsAre(0xBB, 0x21, 0x1F, 0, 0, 0, 0, 0))
        << "both blocks and the levels are written, no selection is sent";
}

TEST_F(ApplyProfileTest, ALevelTheEchoCannotCarryFailsAfterBothBlocks) {
    // A level of 16 fails only at its echo, which carries four bits, so the settings block is
    // already complete and the level command is the last report.
    EXPECT_EQ(
        device_->ApplyProfile(R"({"CurrentProfile": 0, "ProfileSet": [{"Profile": {"DPI": 16}}]})"),
        0);
    ApplyExpectation expected;
    expected.ProfilePresent(0);
    EXPECT_THAT(mouse_->SettingsBlock(), ElementsAreArray(expected.settingsBlock));
    EXPECT_THAT(mouse_->Received().back(), ElementsAre(0xBB, 0x21, 0x1F, 16, 0, 0, 0, 0));
}

}  // namespace
}  // namespace driver_test
