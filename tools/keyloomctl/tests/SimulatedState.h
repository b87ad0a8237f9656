// The simulated mouse's state file as keyloomctl leaves it, read back for the tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace keyloomctl_test {

struct SimulatedState {
    std::array<uint8_t, 256> keyBlock{};
    std::array<uint8_t, 256> settingsBlock{};
    uint8_t currentProfile = 0;
    std::array<uint8_t, 5> profileSettings{};
    // Every output report the mouse took in the run, as hex.
    std::vector<std::string> received;
    std::vector<std::string> violations;
};

// Fails the calling test (and returns an empty state) when the file is not one.
SimulatedState ReadSimulatedState(const std::string& path);

}  // namespace keyloomctl_test
