// Each operation's command bytes, the check its reply must pass, and the acknowledged
// exchange around them: three tries, a reply only counts with the command's own code.
#include "DriverFixture.h"

#include <gmock/gmock.h>

#include <ostream>

#include <functional>

namespace driver_test {
namespace {

using rx4820sim::Fault;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

rx4820sim::Description WithFaults(std::vector<Fault> faults) {
    rx4820sim::Description description = rx4820sim::Baseline();
    // The baseline mouse, with the given faults in place of its own.
    description.faults = std::move(faults);
    return description;
}

TEST_F(DriverFixture, ModelInfoCarriesTheIdentifierAndTheVersionByte) {
    Connect();
    uint32_t model = 0;
    uint16_t version = 0;
    ASSERT_EQ(device_->GetModelInfo(&model, &version), 1);
    EXPECT_EQ(model, 0x611257u);
    // The version is the firmware version byte times 256, so 0x0300 means byte 3; the request
    // carries no parameters.
    EXPECT_EQ(version, 0x0300);
    EXPECT_THAT(mouse_->Received(), ElementsAre(ElementsAre(0xBB, 0x23, 0, 0, 0, 0, 0, 0)));
}

TEST_F(DriverFixture, StatusQueriesReportTheActiveProfilesLevelAndRate) {
    rx4820sim::Description description = rx4820sim::Baseline();
    description.currentProfile = 3;
    description.profileSettings[3] = 0x26;  // rate 2, level 6
    Connect(description);
    int32_t level = -1;
    int32_t rate = -1;
    // Both queries send the same parameterless status command and read the active profile's
    // settings byte.
    ASSERT_EQ(device_->GetDpiLevel(&level), 1);
    ASSERT_EQ(device_->GetReportRate(&rate), 1);
    EXPECT_EQ(level, 6);
    EXPECT_EQ(rate, 2);
    EXPECT_THAT(mouse_->Received(), ElementsAre(ElementsAre(0xBB, 0x20, 0, 0, 0, 0, 0, 0),
                                                ElementsAre(0xBB, 0x20, 0, 0, 0, 0, 0, 0)));
}

TEST_F(DriverFixture, ModeFlagSetsByteSeven) {
    Connect();
    // Any non-zero flag gives 12 in byte 7, and zero gives 8.
    ASSERT_EQ(device_->SetModeFlag(5), 1);
    EXPECT_TRUE(mouse_->ModeOn());
    ASSERT_EQ(device_->SetModeFlag(0), 1);
    EXPECT_FALSE(mouse_->ModeOn());
    EXPECT_THAT(mouse_->Received(), ElementsAre(ElementsAre(0xBB, 0x20, 0, 0, 0, 0, 0, 12),
                                                ElementsAre(0xBB, 0x20, 0, 0, 0, 0, 0, 8)));
}

TEST_F(DriverFixture, LevelAndRateGoToTheActiveProfileOnly) {
    Connect();  // profile 1 active, every profile at level 2, rate 1
    // Each setter first asks for the status to learn the active profile, here 1, then addresses it
    // as bit 1 (0x02) with its value at byte 3 + 1 = 4; profile 1 ends at 0x35, rate 3 and level
    // 5.
    ASSERT_EQ(device_->SetDpiLevel(5), 1);
    ASSERT_EQ(device_->SetReportRate(3), 1);
    EXPECT_THAT(mouse_->ProfileSettings(), ElementsAre(0x12, 0x35, 0x12, 0x12, 0x12));
    EXPECT_THAT(mouse_->Received(), ElementsAre(ElementsAre(0xBB, 0x20, 0, 0, 0, 0, 0, 0),
                                                ElementsAre(0xBB, 0x21, 0x02, 0, 5, 0, 0, 0),
                                                ElementsAre(0xBB, 0x20, 0, 0, 0, 0, 0, 0),
                                                ElementsAre(0xBB, 0x22, 0x02, 0, 3, 0, 0, 0)));
}

TEST_F(DriverFixture, ValuesTheEchoCannotCarryNeverSucceed) {
    Connect();
    EXPECT_EQ(device_->SetDpiLevel(16), 0) << "only 4 bits of a level are echoed";
    // Rates above 15 or below 0 fail as well.
    EXPECT_EQ(device_->SetReportRate(16), 0);
    EXPECT_EQ(device_->SetReportRate(-1), 0);
}

TEST_F(DriverFixture, SelectingAProfileUsesTheLowByte) {
    Connect();
    ASSERT_EQ(device_->SetCurrentProfile(3), 1);
    EXPECT_EQ(mouse_->CurrentProfile(), 3);
    // Only the low byte of 0x104 is used, which is 4.
    ASSERT_EQ(device_->SetCurrentProfile(0x104), 1);
    EXPECT_EQ(mouse_->CurrentProfile(), 4);
    EXPECT_THAT(mouse_->Received(), ElementsAre(ElementsAre(0xBB, 0x20, 8, 3, 0, 0, 0, 0),
                                                ElementsAre(0xBB, 0x20, 8, 4, 0, 0, 0, 0)));
}

TEST_F(DriverFixture, ProfilesBeyondTheFifthAreNeverAddressed) {
    Connect();
    // Out-of-range profiles fail before any report is sent.
    for (int32_t profile : {5, 7, 8, 255, -1}) {
        EXPECT_EQ(device_->SetCurrentProfile(profile), 0) << profile;
    }
    EXPECT_TRUE(mouse_->Received().empty());

    // A mouse that reports profile 6: the status is asked, nothing is built for profile 6.
    mouse_->ChangeStatus(6, 1, 1);
    uint8_t gears[8] = {};
    // Each of these sends a status request, sees profile 6 and fails; GetDpiGears still fills its
    // output with 0xFF.
    EXPECT_EQ(device_->SetDpiLevel(1), 0);
    EXPECT_EQ(device_->SetReportRate(1), 0);
    EXPECT_EQ(device_->GetDpiGears(gears), 0);
    EXPECT_THAT(gears, ::testing::Each(0xFF));
    EXPECT_THAT(mouse_->Received(), ::testing::Each(ElementsAre(0xBB, 0x20, 0, 0, 0, 0, 0, 0)));
}

class DpiGearsTest : public DriverFixture, public ::testing::WithParamInterface<int> {};

TEST_P(DpiGearsTest, ReadsTheActiveProfilesGearRecordFromBlockSix) {
    rx4820sim::Description description = rx4820sim::Baseline();
    const int profile = GetParam();
    description.currentProfile = static_cast<uint8_t>(profile);
    Connect(description);
    // The record lies at 216 + 8 × profile and is read as two 4-byte reads; bytes 3 and 4 of each
    // read are 4 and 6, where 6 is the settings block.
    const uint8_t offset = static_cast<uint8_t>(216 + 8 * profile);

    uint8_t gears[8] = {};
    ASSERT_EQ(device_->GetDpiGears(gears), 1);
    const rx4820sim::Block held = mouse_->SettingsBlock();
    EXPECT_THAT(gears, ElementsAreArray(held.begin() + offset, held.begin() + offset + 8));
    EXPECT_THAT(ReceivedWithCode(0x02),
                ElementsAre(ElementsAre(0xBB, 0x02, offset, 4, 6, 0, 0, 0),
                            ElementsAre(0xBB, 0x02, offset + 4, 4, 6, 0, 0, 0)));
}

// Profile 4 reads the block's last eight bytes, 248 to 255.
INSTANTIATE_TEST_SUITE_P(Profiles, DpiGearsTest, ::testing::Values(0, 1, 4));

TEST_F(DriverFixture, AFailedSecondReadKeepsTheFirstFourBytes) {
    // After(1).Times(1) spoils the second read's reply; the baseline's profile 1 record starts at
    // 224, so its first four bytes are kept and the rest stay 0xFF.
    Connect(WithFaults({Fault::CorruptReply(0x02, 2, 0x00).After(1).Times(1)}));
    uint8_t gears[8] = {};
    EXPECT_EQ(device_->GetDpiGears(gears), 0);
    const rx4820sim::Block held = mouse_->SettingsBlock();
    EXPECT_THAT(gears,
                ElementsAre(held[224], held[225], held[226], held[227], 0xFF, 0xFF, 0xFF, 0xFF));
}

struct ReplyCheckCase {
    const char* name;
    std::function<int(JQOperations&)> operation;
    uint8_t code;  // the command whose reply is changed
    unsigned byte;
    uint8_t value;
    friend void PrintTo(const ReplyCheckCase& value, std::ostream* out) { *out << value.name; }
};

class ReplyCheckTest : public DriverFixture,
                       public ::testing::WithParamInterface<ReplyCheckCase> {};

TEST_P(ReplyCheckTest, AReplyThatFailsItsCheckFailsAtOnceWithoutRetrying) {
    const ReplyCheckCase& check = GetParam();
    // With Times(1) a retry would succeed, so seeing the command only once shows that none was
    // made.
    Connect(WithFaults({Fault::CorruptReply(check.code, check.byte, check.value).Times(1)}));
    EXPECT_EQ(check.operation(*device_), 0);
    EXPECT_EQ(ReceivedWithCode(check.code).size(), 1u);
}

// Each case spoils one byte the driver checks: the echoed level or rate, a byte of the status
// reply, or the echoed read offset.
INSTANTIATE_TEST_SUITE_P(
    Checks, ReplyCheckTest,
    ::testing::Values(
        // Profile 1 is active: its byte is report byte 4.
        ReplyCheckCase{"SetLevelEcho", [](JQOperations& d) { return d.SetDpiLevel(5); }, 0x21, 4,
                       0x16},
        ReplyCheckCase{"SetRateEcho", [](JQOperations& d) { return d.SetReportRate(3); }, 0x22, 4,
                       0x22},
        ReplyCheckCase{"SelectProfileStatus",
                       [](JQOperations& d) { return d.SetCurrentProfile(2); }, 0x20, 4, 0x10},
        ReplyCheckCase{"ReadOffsetEcho",
                       [](JQOperations& d) {
                           uint8_t gears[8];
                           return d.GetDpiGears(gears);
                       },
                       0x02, 2, 0x00}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverFixture, AReplyWithAnotherCodeIsNoReplyAndThreeTriesFail) {
    // Every reply to 0x23 comes back as 0x31, which counts as no reply at all, so all three tries
    // are spent.
    Connect(WithFaults({Fault::WrongCode(0x23, 0x31)}));
    uint32_t model = 0;
    uint16_t version = 0;
    EXPECT_EQ(device_->GetModelInfo(&model, &version), 0);
    EXPECT_EQ(ReceivedWithCode(0x23).size(), 3u);
}

TEST_F(DriverFixture, ALostReplyIsRecoveredByTheNextTry) {
    // The first reply is lost, and the resend's reply completes the call: two sends in all.
    Connect(WithFaults({Fault::NoReply(0x23).Times(1)}));
    uint32_t model = 0;
    uint16_t version = 0;
    EXPECT_EQ(device_->GetModelInfo(&model, &version), 1);
    EXPECT_EQ(model, 0x611257u);
    EXPECT_EQ(ReceivedWithCode(0x23).size(), 2u);
}

TEST_F(DriverFixture, AReplyThatMissedItsWaitIsTakenDuringTheNextTry) {
    // The first reply comes half a second after the first wait ended; the resend's reply
    // is lost, so only the late one can complete the exchange.
    Connect(WithFaults({Fault::LateReply(0x20, std::chrono::milliseconds(1500)).Times(1),
                        Fault::NoReply(0x20).After(1).Times(1)}));
    // With a one-second first wait, the 1500 ms reply arrives half a second into the second try's
    // wait.
    int32_t level = -1;
    EXPECT_EQ(device_->GetDpiLevel(&level), 1);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(ReceivedWithCode(0x20).size(), 2u);
    // The device is free again for the next command.
    ASSERT_EQ(device_->SetCurrentProfile(3), 1);
    EXPECT_EQ(mouse_->CurrentProfile(), 3);
}

TEST_F(DriverFixture, FailedWritesUseUpTriesWithoutWaiting) {
    // Two refused writes use up two tries, and the third succeeds.
    Connect(WithFaults({Fault::FailWrite(0x23).Times(2)}));
    uint32_t model = 0;
    uint16_t version = 0;
    EXPECT_EQ(device_->GetModelInfo(&model, &version), 1);
    EXPECT_EQ(mouse_->RefusedWrites(), 2u);
    EXPECT_EQ(device_->GetModelInfo(&model, &version), 1);

    mouse_->Disconnect();
    // Once the mouse is unplugged, all three tries are refused, which raises the count from 2 to
    // 5.
    EXPECT_EQ(device_->GetModelInfo(&model, &version), 0);
    EXPECT_EQ(mouse_->RefusedWrites(), 5u);
}

TEST_F(DriverFixture, DirectCommandsNeedNoReply) {
    Connect();
    const uint8_t data[] = {1, 2, 3, 4, 5};
    // SendDirectData puts 1 in byte 2, the value in byte 3 and up to four data bytes after it,
    // zero-padded; SendDirectBytes puts 0 in byte 2 and its four bytes in bytes 3 to 6.
    EXPECT_EQ(device_->SendDirectData(7, data, 5), 1);
    EXPECT_EQ(device_->SendDirectData(7, data + 4, 1), 1);
    EXPECT_EQ(device_->SendDirectData(7, nullptr, 0), 1);
    EXPECT_EQ(device_->SendDirectBytes(0xA, 0xB, 0xC, 0xD), 1);
    EXPECT_THAT(mouse_->Received(), ElementsAre(ElementsAre(0xBB, 0x25, 1, 7, 1, 2, 3, 4),
                                                ElementsAre(0xBB, 0x25, 1, 7, 5, 0, 0, 0),
                                                ElementsAre(0xBB, 0x25, 1, 7, 0, 0, 0, 0),
                                                ElementsAre(0xBB, 0x25, 0, 0xA, 0xB, 0xC, 0xD, 0)));
    // Null data with a non-zero length fails, while null data with length 0 still sends a report.
    EXPECT_EQ(device_->SendDirectData(7, nullptr, 2), 0);
}

TEST_F(DriverFixture, ADirectCommandFailsOnlyWhenAllThreeWritesFail) {
    Connect(WithFaults({Fault::FailWrite(0x25).Times(2)}));
    // Two refused writes followed by a third that goes through count as success.
    EXPECT_EQ(device_->SendDirectBytes(1, 2, 3, 4), 1);
    mouse_->Disconnect();
    EXPECT_EQ(device_->SendDirectBytes(1, 2, 3, 4), 0);
    // Two refused before unplugging, plus three after.
    EXPECT_EQ(mouse_->RefusedWrites(), 5u);
}

TEST_F(DriverFixture, AnUnpluggedMouseFailsEveryExchangeAndCanStillBeReleased) {
    Connect();
    // Removes the HID device under the open handle, so every exchange fails; Release must still
    // return 1.
    ASSERT_TRUE(platform::testing::UnregisterSimulatedHidDevice(mouse_->Path()));
    int32_t level = 0;
    EXPECT_EQ(device_->GetDpiLevel(&level), 0);
    EXPECT_EQ(device_->ApplyProfile(R"({"CurrentProfile":0,"ProfileSet":[]})"), 0);
    Release(device_);
}

}  // namespace
}  // namespace driver_test
