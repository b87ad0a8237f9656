// Everything a profile application sends, worked out before anything is sent.
#pragma once

#include "Rx4820Protocol.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace rx4820 {

struct ProfilePlan {
    Block keyBlock;       // block 5
    Block settingsBlock;  // block 6
    // Active DPI level of each profile.
    std::array<uint8_t, kProfileCount> levels{};
    // Set-rate commands, in profile order: profile and the document's value.
    std::vector<std::pair<int, uint32_t>> reportRates;
    // The document's "CurrentProfile".
    uint32_t currentProfile = 0;
};

}  // namespace rx4820
