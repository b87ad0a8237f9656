// The RX-4820's commands: the seven bytes the driver sends (report bytes 1 to 7) and the
// check the mouse's reply must pass.
#pragma once

#include "Rx4820Protocol.h"

#include <array>
#include <cstdint>
#include <functional>

namespace rx4820 {

using Command = std::array<uint8_t, kCommandLength>;
// Bytes 1 to 7 of an input report: Reply[n - 1] is report byte n.
using Reply = std::array<uint8_t, kCommandLength>;

// Report byte n (1 to 7) of a reply.
constexpr uint8_t ReplyByte(const Reply& reply, int n) {
    return reply[static_cast<std::size_t>(n - 1)];
}

struct Request {
    Command command;
    // True when the reply confirms the command; only replies with the same code get here.
    std::function<bool(const Reply&)> accepts;
};

Request WriteChunkRequest(uint8_t block, uint8_t offset, const uint8_t* data);
Request ReadChunkRequest(uint8_t offset);
Request EraseRequest(uint8_t block);
Request StatusRequest();
Request SelectProfileRequest(uint8_t profile);
Request ModeRequest(bool on);
Request SetLevelsRequest(const std::array<uint8_t, kProfileCount>& levels);
Request SetLevelRequest(int profile, uint8_t level);
Request SetRateRequest(int profile, uint32_t rate);
Request ModelIdRequest();
Request UniqueIdRequest();
// Direct commands are never answered.
Command DirectDataCommand(uint8_t value, const uint8_t* data, uint32_t length);
Command DirectBytesCommand(uint8_t byte0, uint8_t byte1, uint8_t byte2, uint8_t byte3);

uint32_t ModelIdentifier(const Reply& reply);
uint8_t FirmwareVersion(const Reply& reply);
uint64_t UniqueId(const Reply& reply);

}  // namespace rx4820
