// The reports the RX-4820's firmware takes and sends, as the mouse sees them. Written for the
// simulated mouse alone: it shares nothing with the driver, so a driver that builds a report
// wrongly meets a mouse that refuses it, as the real one would.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace rx4820sim {
namespace wire {

// Byte 0 of every report in both directions; byte 1 is the command code, 2 to 7 its data.
constexpr uint8_t kReportId = 0xBB;
constexpr std::size_t kReportLength = 8;

// Command codes the firmware answers (or, for kDirect, takes without answering).
constexpr uint8_t kWriteChunk = 0x01;  // 2: offset, 3: block << 4 | length, 4-7: data
constexpr uint8_t kReadChunk = 0x02;   // 2: offset, 3: length, 4: block
constexpr uint8_t kErase = 0x03;       // 2: block, 3-6: erase guard
constexpr uint8_t kStatus = 0x20;      // 2: kSelect + 3: profile, or 7: mode; answered by status
constexpr uint8_t kSetLevels = 0x21;   // 2: profile mask, 3 + p: level of profile p
constexpr uint8_t kSetRates = 0x22;    // 2: profile mask, 3 + p: rate of profile p
constexpr uint8_t kModelId = 0x23;
constexpr uint8_t kDirect = 0x25;
constexpr uint8_t kUniqueId = 0x31;
// Sent by the mouse on its own when its status word changes: 2-3, little-endian.
constexpr uint8_t kStatusWord = 0x24;

// Byte 2 of a status command that switches the active profile to byte 3.
constexpr uint8_t kSelect = 0x08;
// Byte 7 of a status command that sets the mode.
constexpr uint8_t kModeOn = 0x0C;
constexpr uint8_t kModeOff = 0x08;

// Byte 2 of a reply that accepts a write or an erase; kRefused refuses it.
constexpr uint8_t kAccepted = 0x01;
constexpr uint8_t kRefused = 0x00;

// Configuration memory: numbered blocks of 256 bytes, erased whole, written and read four
// bytes at a time at offsets that are multiples of four.
constexpr std::size_t kBlockBytes = 256;
constexpr std::size_t kChunk = 4;
// The two blocks the firmware keeps the profiles in.
constexpr uint8_t kKeysBlock = 5;
constexpr uint8_t kSettingsBlock = 6;
constexpr int kProfiles = 5;

// The firmware erases a block only when bytes 3 to 6 of the erase command carry its guard,
// so a garbled or stray report cannot wipe a block.
constexpr std::array<uint8_t, 4> EraseGuard(uint8_t block) {
    return {static_cast<uint8_t>(block ^ 0x5A), 0xA5, 0x3C, 0xC3};
}

}  // namespace wire

using Block = std::array<uint8_t, wire::kBlockBytes>;

}  // namespace rx4820sim
