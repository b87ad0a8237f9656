// A plain description of one simulated RX-4820: what its firmware reports and holds, how
// fast it answers and which faults it injects. Tests copy Baseline() and change one field.
#pragma once

#include "Fault.h"
#include "WireFormat.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

namespace rx4820sim {

struct Description {
    // Reply bytes 2 to 5 of the model-ID command.
    std::array<uint8_t, 4> modelIdBytes;
    uint8_t firmwareVersion;
    // Reply bytes 2 to 7 of the unique-ID command, least significant first.
    std::array<uint8_t, 6> uniqueId;
    // Active profile and, per profile, the level (low 4 bits) and rate (high 4 bits).
    uint8_t currentProfile;
    std::array<uint8_t, wire::kProfiles> profileSettings;
    // Configuration memory as the mouse holds it before the test.
    Block keyBlock;
    Block settingsBlock;
    // Time from a command to its reply.
    std::chrono::microseconds replyLatency;
    std::vector<Fault> faults;
};

// A healthy RX-4820 that answers at once and holds a configuration unlike the defaults.
Description Baseline();

}  // namespace rx4820sim
