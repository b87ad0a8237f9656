// The firmware model the driver's tests trust: it must refuse what the real mouse refuses.
#include "Rx4820Firmware.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using rx4820sim::Report;
using rx4820sim::Rx4820Firmware;
using ::testing::ElementsAre;

// Byte 0 is the report id, and the given bytes start at byte 1; bytes not given stay 0.
Report Command(std::initializer_list<uint8_t> bytes) {
    Report report{rx4820sim::wire::kReportId};
    std::copy(bytes.begin(), bytes.end(), report.begin() + 1);
    return report;
}

// A well-formed erase, with the guard of the same block in bytes 3 to 6 and 0 in byte 7.
Report Erase(uint8_t block) {
    const auto guard = rx4820sim::wire::EraseGuard(block);
    return Command({rx4820sim::wire::kErase, block, guard[0], guard[1], guard[2], guard[3], 0});
}

class FirmwareTest : public ::testing::Test {
protected:
    // Every command sent through this helper must also pass the layout checks.
    std::optional<Report> Send(const Report& command) {
        std::string violation;
        auto reply = firmware_.Handle(command, &violation);
        EXPECT_EQ(violation, "");
        return reply;
    }
    Rx4820Firmware firmware_{rx4820sim::Baseline()};
};

TEST_F(FirmwareTest, EraseNeedsTheGuardOfThatBlock) {
    // The guard belongs to block 6 but byte 2 names block 5, so the first guard byte mismatches
    // and block 5 stays unerased.
    Report wrongBlockGuard = Erase(6);
    wrongBlockGuard[2] = 5;
    EXPECT_EQ((*Send(wrongBlockGuard))[2], 0);
    EXPECT_NE((*firmware_.Block(5))[0], 0xFF);

    EXPECT_EQ((*Send(Erase(5)))[2], 1);
    EXPECT_EQ(*firmware_.Block(5), [] {
        rx4820sim::Block erased;
        erased.fill(0xFF);
        return erased;
    }());
    // The guard here matches its block, so the refusal comes from the block number alone.
    EXPECT_EQ((*Send(Erase(7)))[2], 0) << "only blocks 5 and 6 exist";
}

TEST_F(FirmwareTest, WritesOnlyClearBitsSoAnUnerasedChunkEchoesWhatItHolds) {
    const uint8_t held = (*firmware_.Block(6))[8];
    // 0x64 is block 6 with length 4. ANDing with 0xFF leaves the chunk as it was held.
    auto reply = Send(Command({rx4820sim::wire::kWriteChunk, 8, 0x64, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ((*reply)[4], held);

    Send(Erase(6));
    reply = Send(Command({rx4820sim::wire::kWriteChunk, 8, 0x64, 1, 2, 3, 4}));
    // After erasure the data land as sent, with 1 (accepted) in byte 2 and 0x64 echoed in byte 3.
    EXPECT_THAT(*reply, ElementsAre(0xBB, 0x01, 1, 0x64, 1, 2, 3, 4));
    reply = Send(Command({rx4820sim::wire::kWriteChunk, 9, 0x64, 1, 2, 3, 4}));
    // Send still expects no violation, because a misaligned write is refused by the firmware, not
    // flagged as a layout fault.
    EXPECT_EQ((*reply)[2], 0) << "offsets are multiples of 4";
}

TEST_F(FirmwareTest, LevelsAndRatesShareOneByteAndAllFiveAreEchoed) {
    auto reply = Send(Command({rx4820sim::wire::kSetLevels, 0x1F, 0, 1, 2, 3, 4}));
    // Levels fill the low nibbles, and the high nibbles, 1 here, are untouched.
    EXPECT_THAT(*reply, ElementsAre(0xBB, 0x21, 0x1F, 0x10, 0x11, 0x12, 0x13, 0x14));
    // Only profile 2 (mask 0x04, byte 5) takes rate 3, so 0x12 becomes 0x32 and the other four are
    // echoed as they were.
    reply = Send(Command({rx4820sim::wire::kSetRates, 0x04, 0, 0, 3, 0, 0}));
    EXPECT_THAT(*reply, ElementsAre(0xBB, 0x22, 0x04, 0x10, 0x11, 0x32, 0x13, 0x14));
}

TEST_F(FirmwareTest, SelectingAProfileIsReportedInTheStatus) {
    auto reply = Send(Command({rx4820sim::wire::kStatus, 8, 3, 0, 0, 0, 0}));
    // The profile is the high nibble of byte 4.
    EXPECT_EQ((*reply)[4] >> 4, 3);
    // Profile 5 is out of range but the report is well laid out, so there is no violation and the
    // selection is ignored.
    reply = Send(Command({rx4820sim::wire::kStatus, 8, 5, 0, 0, 0, 0}));
    EXPECT_EQ((*reply)[4] >> 4, 3) << "there is no sixth profile";
}

TEST_F(FirmwareTest, UnknownCodesAreViolations) {
    std::string violation;
    // Handle gives no reply and sets a violation text for the unknown code.
    EXPECT_FALSE(firmware_.Handle(Command({0x7E}), &violation));
    EXPECT_NE(violation, "");
}

// Bytes a command leaves unused carry 0 from any driver of this mouse; anything else there
// is a report the driver got wrong.
TEST_F(FirmwareTest, CommandsWithDataWhereTheLayoutHasNoneAreViolations) {
    using namespace rx4820sim::wire;
    // Each case gets a fresh firmware, so one command's effect never reaches the next case. In the
    // wrong-byte case the profile sits in byte 4, where a selection needs 0. The mask-0x04 case
    // fails because its value is in byte 4, which belongs to profile 1.
    const struct {
        const char* name;
        Report command;
        bool wellFormed;
    } cases[] = {
        {"status request", Command({kStatus, 0, 0, 0, 0, 0, 0}), true},
        {"status request with data", Command({kStatus, 0, 0, 1, 0, 0, 0}), false},
        {"profile selection", Command({kStatus, kSelect, 2, 0, 0, 0, 0}), true},
        {"profile selection in the wrong byte", Command({kStatus, kSelect, 0, 2, 0, 0, 0}), false},
        {"mode on", Command({kStatus, 0, 0, 0, 0, 0, kModeOn}), true},
        {"mode of no known value", Command({kStatus, 0, 0, 0, 0, 0, 9}), false},
        {"read chunk", Command({kReadChunk, 8, 4, 6, 0, 0, 0}), true},
        {"read chunk with data", Command({kReadChunk, 8, 4, 6, 0, 1, 0}), false},
        {"erase with data after the guard",
         [] {
             Report erase = Erase(5);
             // Byte 7 follows the four guard bytes and must be 0.
             erase[7] = 1;
             return erase;
         }(),
         false},
        {"level of one profile", Command({kSetLevels, 0x04, 0, 0, 3, 0, 0}), true},
        {"level outside the mask", Command({kSetLevels, 0x04, 0, 3, 0, 0, 0}), false},
        {"rate mask beyond five profiles", Command({kSetRates, 0x20, 0, 0, 0, 0, 0}), false},
        {"model request", Command({kModelId, 0, 0, 0, 0, 0, 0}), true},
        {"unique id request with data", Command({kUniqueId, 0, 0, 0, 0, 0, 1}), false},
        {"direct, kind 1 with four bytes", Command({kDirect, 1, 9, 1, 2, 3, 4}), true},
        {"direct, kind 0 with data in byte 7", Command({kDirect, 0, 1, 2, 3, 4, 5}), false},
        {"direct of unknown kind", Command({kDirect, 2, 0, 0, 0, 0, 0}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rx4820Firmware firmware{rx4820sim::Baseline()};
        std::string violation;
        firmware.Handle(c.command, &violation);
        EXPECT_EQ(violation.empty(), c.wellFormed) << violation;
    }
}

}  // namespace
