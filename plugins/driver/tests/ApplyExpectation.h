// What a profile application should leave in the mouse, built up from the factory images
// one documented rule at a time.
#pragma once

#include "FactoryImages.h"
#include "SimulatedMouse.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace driver_test {

struct ApplyExpectation {
    std::array<uint8_t, 256> keyBlock = kFactoryKeyBlock;
    std::array<uint8_t, 256> settingsBlock = WithNoProfileEnabled();
    std::array<uint8_t, 5> levels{};
    uint8_t selectedProfile = 0;

    // Bytes at offset of block 5 or block 6.
    void Key(std::size_t offset, std::initializer_list<uint8_t> bytes) {
        Put(keyBlock, offset, bytes);
    }
    void Setting(std::size_t offset, std::initializer_list<uint8_t> bytes) {
        Put(settingsBlock, offset, bytes);
    }
    // What every profile with a "Profile" object gets, whatever it holds: its quick keys
    // off and its lighting flags cleared.
    void ProfilePresent(int p) {
        Setting(0xB0 + 4 * p, {0, 0, 0});
        keyBlock[0xD0 + 4 * p] = 0;
        keyBlock[0xD0 + 4 * p + 3] = 4;
    }

private:
    static std::array<uint8_t, 256> WithNoProfileEnabled() {
        auto block = kFactorySettingsBlock;
        block[0x0C] = 0xC0;
        return block;
    }
    static void Put(std::array<uint8_t, 256>& block, std::size_t offset,
                    std::initializer_list<uint8_t> bytes) {
        for (uint8_t byte : bytes) {
            block[offset++] = byte;
        }
    }
};

}  // namespace driver_test
