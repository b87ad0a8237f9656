// How profile document values become configuration bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rx4820 {

// Bits 3 to 6 of a lighting record for "LEColor" 0 to 7.
std::optional<uint8_t> LightingColourBits(uint32_t colour);
// Byte 0 of a DPI-level indicator record for "DPILEColor" (absent or out of range: 0x82).
uint8_t IndicatorColourCode(std::optional<uint32_t> colour);
// Axis factor code for "CPIX" or "CPIY" 0 to 10: numerator * 16 + denominator.
std::optional<uint8_t> AxisFactorCode(uint32_t index);
// The key code a "KeyValue" text stands for; nothing when the slot keeps its default.
std::optional<uint16_t> KeyCode(const std::string& keyValue);

struct LightingStyle {
    uint8_t styleBits;             // bits 0 and 1 of byte 0
    uint8_t byte1;                 // byte 1 of the record
    std::optional<uint8_t> byte2;  // byte 2, unless the style keeps it
};
// The style table for "LEStyles" 0 to 4.
std::optional<LightingStyle> LightingStyleFor(uint32_t style);

}  // namespace rx4820
