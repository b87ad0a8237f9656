#include "Description.h"

namespace rx4820sim {

Description Baseline() {
    Description description;
    description.modelIdBytes = {0x57, 0x12, 0x61, 0x00};
    description.firmwareVersion = 0x03;
    description.uniqueId = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    description.currentProfile = 1;
    // Level 2 at rate 1 in every profile.
    description.profileSettings = {0x12, 0x12, 0x12, 0x12, 0x12};
    // A pattern no application writes, so an unerased or unwritten byte stands out.
    for (std::size_t i = 0; i < wire::kBlockBytes; ++i) {
        description.keyBlock[i] = static_cast<uint8_t>(0x5A ^ i);
        description.settingsBlock[i] = static_cast<uint8_t>(0xA5 ^ i);
    }
    description.replyLatency = std::chrono::microseconds(0);
    return description;
}

}  // namespace rx4820sim
