// CRC-16/CCITT-FALSE: polynomial 0x1021, most significant bit first, no final XOR. It checks
// container headers and bodies and drives the body's key stream.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace filestore {

// Every container CRC starts from this value.
constexpr uint16_t kCrc16Start = 0xFFFF;

namespace detail {
constexpr std::array<uint16_t, 256> MakeCrc16Table() {
    std::array<uint16_t, 256> table{};
    for (unsigned index = 0; index < 256; ++index) {
        unsigned crc = index << 8;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000u) ? (crc << 1) ^ 0x1021u : crc << 1;
        }
        table[index] = static_cast<uint16_t>(crc);
    }
    return table;
}
}  // namespace detail

// The standard byte-wise table: kCrc16Table[0] = 0, kCrc16Table[1] = 0x1021.
inline constexpr std::array<uint16_t, 256> kCrc16Table = detail::MakeCrc16Table();

// Advances register crc by one byte.
inline uint16_t Crc16Step(uint16_t crc, uint8_t byte) {
    return static_cast<uint16_t>((crc << 8) ^ kCrc16Table[((crc >> 8) ^ byte) & 0xFF]);
}

// Advances crc over length bytes; the same result as Crc16Step byte by byte.
uint16_t Crc16Update(uint16_t crc, const uint8_t* data, size_t length);

}  // namespace filestore
