/*
 * Models the mouse's firmware as a function of one output report. Handle first checks the report's
 * layout, then dispatches on byte 1 to a handler that reads or changes the two flash blocks, the
 * active profile, the per-profile settings or the mode, and builds the reply. A layout violation
 * is only reported; the command still takes effect. Each profile's settings byte holds the rate in
 * its high nibble and the level in its low nibble, and the status report is derived from the
 * current profile's byte.
 */
#include "Rx4820Firmware.h"

#include <algorithm>
#include <utility>

namespace rx4820sim {
namespace {

using namespace wire;

Report ReplyTo(uint8_t code) {
    Report reply{};
    reply[0] = kReportId;
    reply[1] = code;
    return reply;
}

// Checks bytes first to last inclusive, by default up to the report's end, so ZeroFrom(command, 5)
// covers bytes 5, 6 and 7.
bool ZeroFrom(const Report& command, std::size_t first, std::size_t last = kReportLength - 1) {
    return std::all_of(command.begin() + first, command.begin() + last + 1,
                       [](uint8_t byte) { return byte == 0; });
}

// The bytes each command leaves unused must be 0; the firmware would take the command
// anyway, but no driver of this mouse sends them otherwise. Empty when the layout holds.
std::string LayoutFault(const Report& command) {
    switch (command[1]) {
        case kReadChunk:
            return ZeroFrom(command, 5) ? "" : "read chunk with data in bytes 5 to 7";
        case kErase:
            return command[7] == 0 ? "" : "erase with data in byte 7";
        // Three shapes are well formed: bytes 2 to 7 all zero; kSelect with any profile in byte 3
        // and bytes 4 to 7 zero; or a mode value in byte 7 with bytes 2 to 6 zero. A profile
        // placed in byte 4 fits none of them.
        case kStatus: {
            const bool request = ZeroFrom(command, 2);
            const bool select = command[2] == kSelect && ZeroFrom(command, 4);
            const bool mode =
                ZeroFrom(command, 2, 6) && (command[7] == kModeOn || command[7] == kModeOff);
            return request || select || mode ? "" : "status command of no known form";
        }
        case kSetLevels:
        case kSetRates: {
            // Only bits 0 to 4 stand for profiles, so a mask of 0x20 is refused here.
            if ((command[2] & ~0x1Fu) != 0) {
                return "profile mask names a profile the mouse does not have";
            }
            for (int p = 0; p < kProfiles; ++p) {
                // Each unmasked profile's byte must be 0, so mask 0x04 admits data only in byte 5,
                // the byte of profile 2.
                if ((command[2] & (1u << p)) == 0 && command[3 + p] != 0) {
                    return "value for a profile outside the mask";
                }
            }
            return "";
        }
        case kModelId:
        case kUniqueId:
            return ZeroFrom(command, 2) ? "" : "identity request with data";
        case kDirect:
            // Kind 1 may use every byte; kind 0 must leave byte 7 at 0.
            if (command[2] > 1) {
                return "direct command of unknown kind";
            }
            return command[2] == 1 || command[7] == 0 ? "" : "direct command with data in byte 7";
        default:
            return "";
    }
}

}  // namespace

Rx4820Firmware::Rx4820Firmware(const Description& description)
    : description_(description),
      keyBlock_(description.keyBlock),
      settingsBlock_(description.settingsBlock),
      currentProfile_(description.currentProfile),
      profileSettings_(description.profileSettings) {}

// violation is overwritten on every call, so it reads empty after a well-formed report.
std::optional<Report> Rx4820Firmware::Handle(const Report& command, std::string* violation) {
    *violation = LayoutFault(command);
    switch (command[1]) {
        case kErase:
            return Erase(command);
        case kWriteChunk:
            return WriteChunk(command);
        case kReadChunk:
            return ReadChunk(command);
        case kStatus:
            return Status(command);
        case kSetLevels:
            return SetNibbles(command, false);
        case kSetRates:
            return SetNibbles(command, true);
        case kModelId: {
            Report reply = ReplyTo(kModelId);
            std::copy(description_.modelIdBytes.begin(), description_.modelIdBytes.end(),
                      reply.begin() + 2);
            reply[6] = description_.firmwareVersion;
            return reply;
        }
        case kUniqueId: {
            Report reply = ReplyTo(kUniqueId);
            std::copy(description_.uniqueId.begin(), description_.uniqueId.end(),
                      reply.begin() + 2);
            return reply;
        }
        case kDirect:
            // The direct command is taken but never answered, so the caller sends nothing back.
            return std::nullopt;
        default:
            *violation = "unknown command code " + std::to_string(command[1]);
            return std::nullopt;
    }
}

Report Rx4820Firmware::Erase(const Report& command) {
    Report reply = ReplyTo(kErase);
    const uint8_t number = command[2];
    const auto guard = EraseGuard(number);
    rx4820sim::Block* block = MutableBlock(number);
    // The guard depends on the block number, so bytes 3 to 6 must equal EraseGuard of byte 2
    // exactly. A guard copied from another block's erase fails.
    const bool guarded = std::equal(guard.begin(), guard.end(), command.begin() + 3);
    if (block == nullptr || !guarded) {
        reply[2] = kRefused;
        return reply;
    }
    // Erased flash reads 0xFF in every byte, the only state from which a later write can leave
    // every bit it sends.
    block->fill(0xFF);
    reply[2] = kAccepted;
    return reply;
}

Report Rx4820Firmware::WriteChunk(const Report& command) {
    Report reply = ReplyTo(kWriteChunk);
    const uint8_t offset = command[2];
    // Byte 3 is echoed before the checks, so even a refusal shows which block and length it
    // refused.
    reply[3] = command[3];
    rx4820sim::Block* block = MutableBlock(command[3] >> 4);
    // Byte 3 of 0x64 means block 6, length 4. Because offset is a byte and a multiple of 4, it is
    // at most 252, so the four bytes written stay inside the 256-byte block.
    if (block == nullptr || (command[3] & 0x0F) != kChunk || offset % kChunk != 0) {
        reply[2] = kRefused;
        return reply;
    }
    // Flash: a write can only clear bits, which is why every block is erased first.
    for (std::size_t i = 0; i < kChunk; ++i) {
        (*block)[offset + i] &= command[4 + i];
        // The reply carries what the block holds after the AND, not what was sent, so writing 0xFF
        // over an unerased chunk echoes its old bytes.
        reply[4 + i] = (*block)[offset + i];
    }
    reply[2] = kAccepted;
    return reply;
}

Report Rx4820Firmware::ReadChunk(const Report& command) {
    Report reply = ReplyTo(kReadChunk);
    const uint8_t offset = command[2];
    const rx4820sim::Block* block = Block(command[4]);
    // A read needs no aligned offset, only that its four bytes fit: offset 252 passes and 253
    // fails.
    if (block == nullptr || command[3] != kChunk || offset + kChunk > kBlockBytes) {
        // Offset 8 refused gives 0xF7, and bytes 3 to 7 stay 0.
        reply[2] = static_cast<uint8_t>(~offset);  // never confirms the offset asked for
        return reply;
    }
    reply[2] = offset;
    reply[3] = command[3];
    std::copy_n(block->begin() + offset, kChunk, reply.begin() + 4);
    return reply;
}

Report Rx4820Firmware::Status(const Report& command) {
    // A profile number of 5 or more is ignored and the current profile stays.
    if (command[2] == kSelect && command[3] < kProfiles) {
        currentProfile_ = command[3];
    }
    // Any other byte 7 leaves the mode as it was. A request or a selection has 0 there.
    if (command[7] == kModeOn || command[7] == kModeOff) {
        modeOn_ = command[7] == kModeOn;
    }
    return StatusReport();
}

// Levels go to the low nibble and rates (high) to the high one, and the other nibble is kept:
// settings 0x12 with rate 3 become 0x32. Every profile's byte is echoed, masked or not.
Report Rx4820Firmware::SetNibbles(const Report& command, bool high) {
    Report reply = ReplyTo(command[1]);
    reply[2] = command[2];
    for (int p = 0; p < kProfiles; ++p) {
        uint8_t& setting = profileSettings_[p];
        if (command[2] & (1u << p)) {
            // Only the value's low four bits count, so 0x17 sets 7.
            const uint8_t nibble = command[3 + p] & 0x0F;
            setting = high ? static_cast<uint8_t>((setting & 0x0F) | (nibble << 4))
                           : static_cast<uint8_t>((setting & 0xF0) | nibble);
        }
        reply[3 + p] = setting;
    }
    return reply;
}

Report Rx4820Firmware::StatusReport() const {
    Report report = ReplyTo(kStatus);
    // SetStatus can store a profile of 5 or more, which is then reported with settings 0.
    const uint8_t setting = currentProfile_ < kProfiles ? profileSettings_[currentProfile_] : 0;
    // Byte 4 packs the profile and the rate, and byte 5 holds the level: profile 2 with settings
    // 0x32 gives 0x23 and 0x02.
    report[4] = static_cast<uint8_t>((currentProfile_ << 4) | (setting >> 4));
    report[5] = setting & 0x0F;
    report[6] = modeOn_ ? kModeOn : kModeOff;
    return report;
}

void Rx4820Firmware::SetStatus(uint8_t profile, uint8_t level, uint8_t rate) {
    // The profile is stored even when out of range. Only rate's low four bits survive the shift
    // into a byte.
    currentProfile_ = profile;
    if (profile < kProfiles) {
        profileSettings_[profile] = static_cast<uint8_t>((rate << 4) | (level & 0x0F));
    }
}

const rx4820sim::Block* Rx4820Firmware::Block(uint8_t number) const {
    if (number == kKeysBlock) {
        return &keyBlock_;
    }
    if (number == kSettingsBlock) {
        return &settingsBlock_;
    }
    return nullptr;
}

rx4820sim::Block* Rx4820Firmware::MutableBlock(uint8_t number) {
    // Reuses the const lookup; the block it returns is a member of this object, which is not const
    // here.
    return const_cast<rx4820sim::Block*>(std::as_const(*this).Block(number));
}

}  // namespace rx4820sim
