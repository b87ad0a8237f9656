#include "Crc16.h"

namespace filestore {
namespace {

// Slicing by eight: kSlices[k][b] is the register after byte b followed by k zero bytes,
// starting from zero. Eight independent look-ups replace eight dependent steps, so a body's
// CRC costs a fraction of the serial key stream that follows it.
constexpr int kSliceCount = 8;

constexpr std::array<std::array<uint16_t, 256>, kSliceCount> MakeSlices() {
    std::array<std::array<uint16_t, 256>, kSliceCount> slices{};
    slices[0] = kCrc16Table;
    for (int k = 1; k < kSliceCount; ++k) {
        for (unsigned b = 0; b < 256; ++b) {
            const uint16_t previous = slices[k - 1][b];
            slices[k][b] = static_cast<uint16_t>((previous << 8) ^ kCrc16Table[previous >> 8]);
        }
    }
    return slices;
}

constexpr auto kSlices = MakeSlices();

}  // namespace

uint16_t Crc16Update(uint16_t crc, const uint8_t* data, size_t length) {
    // The register enters the message as its first two bytes (most significant first).
    while (length >= kSliceCount) {
        const unsigned b0 = data[0] ^ (crc >> 8);
        const unsigned b1 = data[1] ^ (crc & 0xFF);
        crc = static_cast<uint16_t>(
            kSlices[7][b0] ^ kSlices[6][b1] ^ kSlices[5][data[2]] ^ kSlices[4][data[3]] ^
            kSlices[3][data[4]] ^ kSlices[2][data[5]] ^ kSlices[1][data[6]] ^ kSlices[0][data[7]]);
        data += kSliceCount;
        length -= kSliceCount;
    }
    for (size_t i = 0; i < length; ++i) {
        crc = Crc16Step(crc, data[i]);
    }
    return crc;
}

}  // namespace filestore
