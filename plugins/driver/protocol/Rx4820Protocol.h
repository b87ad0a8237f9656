// The RX-4820's HID protocol as the driver speaks it. The simulated mouse has its own
// statement of the wire format, so the two are checked against each other by the tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace rx4820 {

// Every report, both directions: report ID, command code, six parameter bytes.
constexpr uint8_t kReportId = 0xBB;
constexpr std::size_t kReportLength = 8;
// What the driver hands to MakeHIDReport: the report without its ID.
constexpr std::size_t kCommandLength = 7;

namespace code {
constexpr uint8_t kBlockWrite = 0x01;
constexpr uint8_t kBlockRead = 0x02;
constexpr uint8_t kBlockErase = 0x03;
// Status request, profile selection and mode change share one code and one reply.
constexpr uint8_t kStatus = 0x20;
constexpr uint8_t kSetLevels = 0x21;
constexpr uint8_t kSetRates = 0x22;
constexpr uint8_t kModelId = 0x23;
// Sent by the mouse on its own only.
constexpr uint8_t kStatusWord = 0x24;
// Never answered.
constexpr uint8_t kDirect = 0x25;
constexpr uint8_t kUniqueId = 0x31;
}  // namespace code

constexpr uint32_t kModelIdentifier = 0x611257;

// Configuration memory.
constexpr std::size_t kBlockSize = 256;
constexpr std::size_t kChunkSize = 4;
using Block = std::array<uint8_t, kBlockSize>;
constexpr uint8_t kKeyBlock = 5;
constexpr uint8_t kSettingsBlock = 6;
// Byte 2 of a status command that selects a profile.
constexpr uint8_t kSelectProfile = 8;
// Byte 7 of a status command that sets the mode.
constexpr uint8_t kModeOn = 12;
constexpr uint8_t kModeOff = 8;
constexpr int kProfileCount = 5;
// Byte 2 of a set-levels command addressing every profile.
constexpr uint8_t kAllProfiles = 0x1F;

// Bytes 3 to 6 of an erase command: the firmware erases a block only when they match, so a
// stray or garbled report cannot wipe the configuration.
constexpr std::array<uint8_t, 4> EraseGuard(uint8_t block) {
    return {static_cast<uint8_t>(block ^ 0x5A), 0xA5, 0x3C, 0xC3};
}

}  // namespace rx4820
