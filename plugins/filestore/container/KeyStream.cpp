/*
 * Scrambles container bodies with two CRC-16 registers kept in a KeyStream. StartKeyStream seeds
 * the key register from the category's seed text and the header tag. One Scramble or Unscramble
 * pass XORs each byte with the key register's low byte and steps both registers with the plain
 * byte. VerifyBody then compares the check register with the header's body CRC. Each routine
 * verifies the header first, so a damaged header or an unknown category fails before any byte
 * changes.
 */
#include "KeyStream.h"

#include <array>
#include <cstring>

#include "CategoryTable.h"
#include "Crc16.h"

namespace filestore {

int StartKeyStream(const ContainerHeader& header, KeyStream& stream) {
    if (VerifyHeader(header) != 0) {
        return -1;
    }
    // The reset comes first, so checkRegister starts at 0xFFFF like the body CRC in
    // EncodeContainer, and a reused stream carries nothing over.
    stream = KeyStream{};
    const CategoryRow* row = FindCategory(header.category);
    if (row == nullptr) {
        return -1;
    }
    const uint16_t seeded = Crc16Update(
        kCrc16Start, reinterpret_cast<const uint8_t*>(row->seedText), std::strlen(row->seedText));
    // The tag's zero padding enters too, so all eight bytes count: model tags "7" and "8" give
    // different key streams.
    stream.keyRegister = Crc16Update(seeded, header.tag.data(), header.tag.size());
    return 0;
}

namespace {

// A register advanced by one CRC step, kept as two bytes: (high, low) with byte b becomes
// (low ^ high byte of T[high ^ b], low byte of T[high ^ b]). Two byte-wide tables shorten the
// dependency from one body byte to the next, which bounds the speed of the serial key stream.
struct SplitTables {
    std::array<uint8_t, 256> high;
    std::array<uint8_t, 256> low;
};

constexpr SplitTables MakeSplitTables() {
    SplitTables tables{};
    for (size_t i = 0; i < 256; ++i) {
        tables.high[i] = static_cast<uint8_t>(kCrc16Table[i] >> 8);
        tables.low[i] = static_cast<uint8_t>(kCrc16Table[i]);
    }
    return tables;
}

constexpr SplitTables kSplit = MakeSplitTables();

class SplitRegister {
public:
    explicit SplitRegister(uint16_t value) : high(value >> 8), low(value & 0xFF) {}
    uint32_t Low() const { return low; }
    // From 0xFFFF with byte 0xFF: the index is 0 and the table entry is 0, so high becomes the old
    // low 0xFF and low becomes 0. That gives 0xFF00, as Crc16Step does.
    void Step(uint32_t byte) {
        const uint32_t index = high ^ byte;
        high = low ^ kSplit.high[index];
        low = kSplit.low[index];
    }
    uint16_t Value() const { return static_cast<uint16_t>(high << 8 | low); }

private:
    uint32_t high;
    uint32_t low;
};

}  // namespace

int ScrambleBody(const ContainerHeader& header, KeyStream& stream, uint8_t* body, size_t size) {
    if (VerifyHeader(header) != 0) {
        return -1;
    }
    SplitRegister key(stream.keyRegister);
    SplitRegister check(stream.checkRegister);
    for (size_t i = 0; i < size; ++i) {
        const uint32_t plain = body[i];
        body[i] = static_cast<uint8_t>(plain ^ key.Low());
        key.Step(plain);
        check.Step(plain);
    }
    stream.keyRegister = key.Value();
    stream.checkRegister = check.Value();
    return 0;
}

int UnscrambleBody(const ContainerHeader& header, KeyStream& stream, uint8_t* body, size_t size) {
    if (VerifyHeader(header) != 0) {
        return -1;
    }
    SplitRegister key(stream.keyRegister);
    SplitRegister check(stream.checkRegister);
    for (size_t i = 0; i < size; ++i) {
        // The key must step with the recovered plain byte, not the stored one, to follow the same
        // register sequence as ScrambleBody.
        const uint32_t plain = body[i] ^ key.Low();
        body[i] = static_cast<uint8_t>(plain);
        key.Step(plain);
        check.Step(plain);
    }
    stream.keyRegister = key.Value();
    stream.checkRegister = check.Value();
    return 0;
}

int VerifyBody(const ContainerHeader& header, const KeyStream& stream) {
    if (VerifyHeader(header) != 0) {
        return -1;
    }
    // checkRegister widens to 32 bits, so a stored body CRC with any high bit set never matches.
    return header.bodyCrc == stream.checkRegister ? 0 : -1;
}

}  // namespace filestore
