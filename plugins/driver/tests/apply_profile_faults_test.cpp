// A profile application that meets a failing mouse: it stops where the mouse failed, says
// so, and leaves the device usable.
#include "ApplyExpectation.h"
#include "DriverFixture.h"

#include <gmock/gmock.h>

#include <ostream>

#include <future>

namespace driver_test {
namespace {

using rx4820sim::Fault;
using ::testing::Each;
using ::testing::ElementsAreArray;

// No profiles, yet both blocks are still erased and written in full.
constexpr const char* kEmptyProfileSet = R"({"CurrentProfile": 0, "ProfileSet": []})";

rx4820sim::Description WithFault(const Fault& fault) {
    rx4820sim::Description description = rx4820sim::Baseline();
    // Replaces the baseline's fault list with this single fault.
    description.faults = {fault};
    return description;
}

struct EchoCase {
    const char* name;
    unsigned byte;  // the report byte of the write reply that is changed
    friend void PrintTo(const EchoCase& value, std::ostream* out) { *out << value.name; }
};

class WriteEchoTest : public DriverFixture, public ::testing::WithParamInterface<EchoCase> {};

TEST_P(WriteEchoTest, AFailedChunkStopsTheBlockWriteAtItsOffset) {
    // Chunk 10 of block 5 (offset 40) holds 88 42 03 4A; its echo comes back with a 0.
    Connect(WithFault(Fault::CorruptReply(0x01, GetParam().byte, 0x00).After(10).Times(1)));
    EXPECT_EQ(device_->ApplyProfile(kEmptyProfileSet), 0);

    const ReportLog writes = ReceivedWithCode(0x01);
    // After(10).Times(1) spoils only the eleventh write reply; a failed echo check is not retried,
    // so exactly eleven writes go out, the last at offset 10 × 4 = 40.
    ASSERT_EQ(writes.size(), 11u) << "no chunk after the failing one is sent";
    EXPECT_EQ(writes.back()[2], 40);
    EXPECT_TRUE(ReceivedWithCode(0x21).empty());
    // The mouse stored the chunk at offset 40 before its echo was spoiled, so bytes 0 to 43 equal
    // the factory image and only bytes 44 onward stay erased.
    const rx4820sim::Block block = mouse_->KeyBlock();
    EXPECT_THAT(std::vector<uint8_t>(block.begin(), block.begin() + 44),
                ElementsAreArray(kFactoryKeyBlock.begin(), kFactoryKeyBlock.begin() + 44));
    EXPECT_THAT(std::vector<uint8_t>(block.begin() + 44, block.end()), Each(0xFF))
        << "the rest of the block stays erased";
}

// Byte 2 and each of the four echoed data bytes 4 to 7 are checked on their own; a mismatch in any
// one of them stops the block.
INSTANTIATE_TEST_SUITE_P(ReplyBytes, WriteEchoTest,
                         ::testing::Values(EchoCase{"Accepted", 2}, EchoCase{"Data0", 4},
                                           EchoCase{"Data1", 5}, EchoCase{"Data2", 6},
                                           EchoCase{"Data3", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverFixture, ARefusedEraseWritesNothing) {
    // The erase reply's byte 2 is zeroed: one erase, no retry, and no write follows a refused
    // erase.
    Connect(WithFault(Fault::CorruptReply(0x03, 2, 0x00)));
    EXPECT_EQ(device_->ApplyProfile(kEmptyProfileSet), 0);
    EXPECT_EQ(ReceivedWithCode(0x03).size(), 1u);
    EXPECT_TRUE(ReceivedWithCode(0x01).empty());
}

TEST_F(DriverFixture, ReportRatesAreSentEvenWhenTheBlocksCannotBeWritten) {
    // Every erase write is refused, so three tries leave three refused writes, while the set-rate
    // commands for profiles 0 and 2, sent before the blocks, have already reached the mouse.
    Connect(WithFault(Fault::FailWrite(0x03)));
    EXPECT_EQ(device_->ApplyProfile(R"({"CurrentProfile": 0, "ProfileSet": [
        {"Profile": {"ReportRate": 3}}, {}, {"Profile": {"ReportRate": 2}}]})"),
              0);
    EXPECT_EQ(ReceivedWithCode(0x22).size(), 2u);
    EXPECT_TRUE(ReceivedWithCode(0x01).empty());
    EXPECT_EQ(mouse_->RefusedWrites(), 3u);
}

TEST_F(DriverFixture, AFailureMidwayReleasesTheDeviceForLaterOperations) {
    // The 71st write reply is spoiled: block 5 takes 64 writes, so this is the seventh chunk of
    // block 6.
    Connect(WithFault(Fault::CorruptReply(0x01, 7, 0x00).After(70).Times(1)));
    EXPECT_EQ(device_->ApplyProfile(kEmptyProfileSet), 0);

    // Another thread gets the device at once: the application left its lock.
    JQOperations* device = device_;
    // Had the failed application kept the device locked, this call would block and the ten-second
    // wait would fail; level 2 is the baseline mouse's.
    auto level = std::async(std::launch::async, [device] {
        int32_t value = -1;
        return device->GetDpiLevel(&value) == 1 ? value : -1;
    });
    ASSERT_EQ(level.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(level.get(), 2);

    // The fault fired once, so a second application succeeds and leaves the same images as any
    // empty document.
    EXPECT_EQ(device_->ApplyProfile(kEmptyProfileSet), 1);
    const ApplyExpectation expected;
    EXPECT_THAT(mouse_->KeyBlock(), ElementsAreArray(expected.keyBlock));
    EXPECT_THAT(mouse_->SettingsBlock(), ElementsAreArray(expected.settingsBlock));
}

TEST_F(DriverFixture, AMouseUnpluggedMidwayFailsTheApplicationAtOnce) {
    Connect(WithFault(Fault::Disconnect(0x01).After(20)));
    EXPECT_EQ(device_->ApplyProfile(kEmptyProfileSet), 0);
    // Twenty writes arrive; the twenty-first meets the unplugged mouse and is refused three times,
    // and nothing is sent after it.
    EXPECT_EQ(ReceivedWithCode(0x01).size(), 20u);
    EXPECT_EQ(mouse_->RefusedWrites(), 3u);
    int32_t level = -1;
    EXPECT_EQ(device_->GetDpiLevel(&level), 0);
}

}  // namespace
}  // namespace driver_test
