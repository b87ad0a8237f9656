/*
 * Maps profile document numbers to configuration bytes through fixed tables indexed by the
 * document's value, and parses key assignment text. Each lookup gives nothing, or a fixed default,
 * when the value falls outside its table.
 */
#include "ProfileCodes.h"

#include <array>
#include <charconv>

namespace rx4820 {
namespace {

constexpr std::array<uint8_t, 8> kColourBits = {0x78, 0x10, 0x30, 0x20, 0x60, 0x40, 0x50, 0x70};
// An indicator colour is the lighting colour of the same number, lit (0x80), plus 0x02.
constexpr uint8_t kIndicatorBase = 0x82;
constexpr std::array<uint8_t, 11> kAxisFactors = {0x1A, 0x15, 0x25, 0x35, 0x45, 0x11,
                                                  0x65, 0x75, 0x85, 0x95, 0x21};
constexpr std::array<LightingStyle, 5> kStyles = {{
    {0x01, 0x08, std::nullopt},
    {0x00, 0x01, 0x44},
    {0x00, 0x08, 0x44},
    {0x00, 0x0F, 0x44},
    {0x03, 0x08, 0x44},
}};

// Key assignments: bits 16 to 31 of a "KeyValue" say how to read it.
constexpr uint32_t kPlainKeyA = 1;
constexpr uint32_t kPlainKeyB = 2;
constexpr uint32_t kSpecialKey = 0xFE;
constexpr uint16_t kSpecialKeyCode = 0x4AC4;

}  // namespace

std::optional<uint8_t> LightingColourBits(uint32_t colour) {
    if (colour >= kColourBits.size()) {
        return std::nullopt;
    }
    return kColourBits[colour];
}

uint8_t IndicatorColourCode(std::optional<uint32_t> colour) {
    // Colour 0 and anything from 8 up give the bare base; colour 2 gives 0x82 + 0x30 = 0xB2.
    if (!colour || *colour < 1 || *colour >= kColourBits.size()) {
        return kIndicatorBase;
    }
    return static_cast<uint8_t>(kIndicatorBase + kColourBits[*colour]);
}

std::optional<uint8_t> AxisFactorCode(uint32_t index) {
    if (index >= kAxisFactors.size()) {
        return std::nullopt;
    }
    return kAxisFactors[index];
}

std::optional<uint16_t> KeyCode(const std::string& keyValue) {
    const char* begin = keyValue.data();
    const char* end = begin + keyValue.size();
    // The prefix is optional; "0x" alone leaves nothing to read and yields nothing.
    if (end - begin >= 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) {
        begin += 2;
    }
    // Reading stops at the first character that is no hexadecimal digit.
    uint32_t number = 0;
    const auto [stop, error] = std::from_chars(begin, end, number, 16);
    // A value too large for 32 bits fails here as out of range, so it also yields nothing.
    if (error != std::errc() || stop == begin) {
        return std::nullopt;
    }
    // The top 16 bits choose the reading: "0x10004" has kind 1 and gives code 0x0004, while kind
    // 0xFE always gives the one fixed code.
    const uint32_t kind = number >> 16;
    if (kind == kPlainKeyA || kind == kPlainKeyB) {
        return static_cast<uint16_t>(number & 0xFFFF);
    }
    if (kind == kSpecialKey) {
        return kSpecialKeyCode;
    }
    return std::nullopt;
}

std::optional<LightingStyle> LightingStyleFor(uint32_t style) {
    if (style >= kStyles.size()) {
        return std::nullopt;
    }
    return kStyles[style];
}

}  // namespace rx4820
