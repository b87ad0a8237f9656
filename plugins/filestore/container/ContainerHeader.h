// The 32-byte clear header in front of every container body, with its build and check
// routines. All routines return 0 for success and -1 for failure.
#pragma once

#include <array>
#include <cstdint>

#include "ContainerTag.h"

namespace filestore {

// "ZNF1" as one little-endian 32-bit value: bytes 31 46 4E 5A on disk.
constexpr uint32_t kContainerMagic = 0x5A4E4631;
constexpr size_t kContainerHeaderSize = 32;

using HeaderBytes = std::array<uint8_t, kContainerHeaderSize>;

// The fields as stored; multi-byte fields are little-endian on disk.
struct ContainerHeader {
    uint32_t magic = 0;                 // offset 0
    uint32_t headerCrc = 0;             // offset 4: CRC of the header with this field zero
    uint32_t timestamp = 0;             // offset 8: seconds since 1970, low 32 bits, never checked
    uint32_t bodySize = 0;              // offset 12
    uint32_t bodyCrc = 0;               // offset 16: CRC of the plain body
    uint8_t category = 0;               // offset 20
    std::array<uint8_t, 3> reserved{};  // offset 21: written as zero, kept as read
    ContainerTag tag{};                 // offset 24

    HeaderBytes ToBytes() const;
    static ContainerHeader FromBytes(const HeaderBytes& bytes);
};

// Fills header for a new container written now. Fails for a category not in the table.
int BuildHeader(const ContainerTag& tag, uint8_t category, uint32_t bodyCrc, uint32_t bodyLength,
                ContainerHeader& header);

// Checks, in this order: the magic, the header CRC (all 32 bits), a known category.
int VerifyHeader(const ContainerHeader& header);

}  // namespace filestore
