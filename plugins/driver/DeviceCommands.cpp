/*
 * Builds each RX-4820 request as a seven-byte command paired with a check on the mouse's reply,
 * and decodes the model, firmware and unique-id replies. Each check captures by value whatever it
 * compares against, so a Request can outlive the caller's arguments. Per-profile commands put
 * profile p's value at report byte 3 + p, where the mouse also echoes it. Direct commands come
 * back bare because no reply is awaited.
 */
#include "DeviceCommands.h"

#include <algorithm>

namespace rx4820 {
namespace {

constexpr uint8_t kLevelMask = 0x0F;
constexpr int kRateShift = 4;
constexpr int kProfileShift = 4;
constexpr uint8_t kProfileMask = 0x07;
constexpr uint8_t kDirectDataKind = 1;
constexpr uint8_t kDirectBytesKind = 0;
constexpr uint32_t kDirectDataBytes = 4;

// Used where a matching reply code is confirmation enough.
bool AnyReply(const Reply&) {
    return true;
}

// The per-profile byte of a set-levels or set-rates command and of its echo.
constexpr int ProfileByte(int profile) {
    return 3 + profile;
}

}  // namespace

// The third byte packs the block number times 16 with the chunk size, so block 6 gives 96 plus the
// chunk size; data must hold at least four bytes.
Request WriteChunkRequest(uint8_t block, uint8_t offset, const uint8_t* data) {
    Command command{
        code::kBlockWrite, offset, static_cast<uint8_t>(block * 16 + kChunkSize), data[0], data[1],
        data[2],           data[3]};
    return {command, [command](const Reply& reply) {
                // Bytes 4 to 7 echo what the mouse stored.
                return ReplyByte(reply, 2) != 0 &&
                       std::equal(reply.begin() + 3, reply.end(), command.begin() + 3);
            }};
}

// Reads always target the settings block; a reply counts only when report byte 2 echoes the
// requested offset.
Request ReadChunkRequest(uint8_t offset) {
    return {Command{code::kBlockRead, offset, kChunkSize, kSettingsBlock, 0, 0, 0},
            [offset](const Reply& reply) { return ReplyByte(reply, 2) == offset; }};
}

Request EraseRequest(uint8_t block) {
    const auto guard = EraseGuard(block);
    return {Command{code::kBlockErase, block, guard[0], guard[1], guard[2], guard[3], 0},
            [](const Reply& reply) { return ReplyByte(reply, 2) != 0; }};
}

Request StatusRequest() {
    return {Command{code::kStatus, 0, 0, 0, 0, 0, 0}, AnyReply};
}

Request SelectProfileRequest(uint8_t profile) {
    return {Command{code::kStatus, kSelectProfile, profile, 0, 0, 0, 0},
            [profile](const Reply& reply) {
                // Report byte 4 carries the active profile in bits 4 to 6: a byte of 0x25 gives
                // (0x25 >> 4) & 7 = 2.
                return ((ReplyByte(reply, 4) >> kProfileShift) & kProfileMask) == profile;
            }};
}

Request ModeRequest(bool on) {
    return {Command{code::kStatus, 0, 0, 0, 0, 0, on ? kModeOn : kModeOff}, AnyReply};
}

Request SetLevelsRequest(const std::array<uint8_t, kProfileCount>& levels) {
    return {Command{code::kSetLevels, kAllProfiles, levels[0], levels[1], levels[2], levels[3],
                    levels[4]},
            [levels](const Reply& reply) {
                for (int p = 0; p < kProfileCount; ++p) {
                    // Only the low four bits of each echoed byte hold the level.
                    if ((ReplyByte(reply, ProfileByte(p)) & kLevelMask) != levels[p]) {
                        return false;
                    }
                }
                return true;
            }};
}

Request SetLevelRequest(int profile, uint8_t level) {
    // The second byte selects just this profile: profile 2 gives 0x04, its level goes to
    // command[4], which is report byte 5, and the check reads report byte 5 back.
    Command command{code::kSetLevels, static_cast<uint8_t>(1u << profile), 0, 0, 0, 0, 0};
    command[ProfileByte(profile) - 1] = level;
    return {command, [profile, level](const Reply& reply) {
                return (ReplyByte(reply, ProfileByte(profile)) & kLevelMask) == level;
            }};
}

Request SetRateRequest(int profile, uint32_t rate) {
    Command command{code::kSetRates, static_cast<uint8_t>(1u << profile), 0, 0, 0, 0, 0};
    command[ProfileByte(profile) - 1] = static_cast<uint8_t>(rate);
    return {command, [profile, rate](const Reply& reply) {
                // This echo holds the rate in the high four bits, so it is shifted down before
                // comparing.
                return static_cast<uint32_t>(ReplyByte(reply, ProfileByte(profile)) >>
                                             kRateShift) == rate;
            }};
}

Request ModelIdRequest() {
    return {Command{code::kModelId, 0, 0, 0, 0, 0, 0}, AnyReply};
}

Request UniqueIdRequest() {
    return {Command{code::kUniqueId, 0, 0, 0, 0, 0, 0},
            [](const Reply& reply) { return ReplyByte(reply, 1) == code::kUniqueId; }};
}

Command DirectDataCommand(uint8_t value, const uint8_t* data, uint32_t length) {
    Command command{code::kDirect, kDirectDataKind, value, 0, 0, 0, 0};
    // At most four bytes go into report bytes 4 to 7; a shorter length leaves the rest zero.
    std::copy_n(data, std::min(length, kDirectDataBytes), command.begin() + 3);
    return command;
}

Command DirectBytesCommand(uint8_t byte0, uint8_t byte1, uint8_t byte2, uint8_t byte3) {
    return Command{code::kDirect, kDirectBytesKind, byte0, byte1, byte2, byte3, 0};
}

uint32_t ModelIdentifier(const Reply& reply) {
    return ReplyByte(reply, 2) + 256u * ReplyByte(reply, 3) +
           65536u * (ReplyByte(reply, 4) | ReplyByte(reply, 5));
}

uint8_t FirmwareVersion(const Reply& reply) {
    return ReplyByte(reply, 6);
}

uint64_t UniqueId(const Reply& reply) {
    uint64_t id = 0;
    // Report byte 7 ends up most significant and byte 2 least, giving 48 bits: bytes 2 to 7 of 01
    // 02 03 04 05 06 yield 0x060504030201.
    for (int n = 7; n >= 2; --n) {
        id = (id << 8) | ReplyByte(reply, n);
    }
    return id;
}

}  // namespace rx4820
