/*
 * Serialises the header fields to 32 little-endian bytes and back, builds a header stamped with
 * the current time, and checks a stored header. The header CRC is computed over ToBytes with the
 * CRC field zeroed. Because building and checking share HeaderCrcOf, they agree on the byte
 * layout.
 */
#include "ContainerHeader.h"

#include <chrono>

#include "CategoryTable.h"
#include "Crc16.h"

namespace filestore {
namespace {

// Byte i takes bits 8i to 8i+7, least significant first. Load32 reverses this.
void Store32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint32_t Load32(const uint8_t* at) {
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

// Takes a copy, so zeroing the CRC field leaves the caller's header intact. The 16-bit result goes
// into a 32-bit field, so VerifyHeader matches only when the two high stored bytes are zero.
uint32_t HeaderCrcOf(ContainerHeader header) {
    header.headerCrc = 0;
    const HeaderBytes bytes = header.ToBytes();
    return Crc16Update(kCrc16Start, bytes.data(), bytes.size());
}

uint32_t SecondsNow() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Truncated to the low 32 bits. The value enters the header CRC but not the key stream.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}  // namespace

HeaderBytes ContainerHeader::ToBytes() const {
    HeaderBytes bytes{};
    Store32(&bytes[0], magic);
    Store32(&bytes[4], headerCrc);
    Store32(&bytes[8], timestamp);
    Store32(&bytes[12], bodySize);
    Store32(&bytes[16], bodyCrc);
    bytes[20] = category;
    for (size_t i = 0; i < reserved.size(); ++i) {
        bytes[21 + i] = reserved[i];
    }
    for (size_t i = 0; i < tag.size(); ++i) {
        bytes[24 + i] = tag[i];
    }
    return bytes;
}

ContainerHeader ContainerHeader::FromBytes(const HeaderBytes& bytes) {
    ContainerHeader header;
    header.magic = Load32(&bytes[0]);
    header.headerCrc = Load32(&bytes[4]);
    header.timestamp = Load32(&bytes[8]);
    header.bodySize = Load32(&bytes[12]);
    header.bodyCrc = Load32(&bytes[16]);
    header.category = bytes[20];
    for (size_t i = 0; i < header.reserved.size(); ++i) {
        header.reserved[i] = bytes[21 + i];
    }
    for (size_t i = 0; i < header.tag.size(); ++i) {
        header.tag[i] = bytes[24 + i];
    }
    return header;
}

int BuildHeader(const ContainerTag& tag, uint8_t category, uint32_t bodyCrc, uint32_t bodyLength,
                ContainerHeader& header) {
    const uint32_t timestamp = SecondsNow();
    if (FindCategory(category) == nullptr) {
        return -1;
    }
    ContainerHeader built;
    built.timestamp = timestamp;
    built.bodySize = bodyLength;
    built.bodyCrc = bodyCrc;
    built.magic = kContainerMagic;
    built.category = category;
    built.tag = tag;
    built.headerCrc = HeaderCrcOf(built);
    header = built;
    return 0;
}

int VerifyHeader(const ContainerHeader& header) {
    if (header.magic != kContainerMagic) {
        return -1;
    }
    if (header.headerCrc != HeaderCrcOf(header)) {
        return -1;
    }
    if (FindCategory(header.category) == nullptr) {
        return -1;
    }
    return 0;
}

}  // namespace filestore
