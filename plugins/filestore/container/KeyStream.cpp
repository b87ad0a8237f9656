#include "KeyStream.h"

#include <cstring>

#include "CategoryTable.h"
#include "Crc16.h"

namespace filestore {

int StartKeyStream(const ContainerHeader& header, KeyStream& stream) {
    if (VerifyHeader(header) != 0) {
        return -1;
    }
    stream = KeyStream{};
    const CategoryRow* row = FindCategory(header.category);
    if (row == nullptr) {
        return -1;
    }
    const uint16_t seeded = Crc16Update(
        kCrc16Start, reinterpret_cast<const uint8_t*>(row->seedText), std::strlen(row->seedText));
    stream.keyRegister = Crc16Update(seeded, header.tag.data(), header.tag.size());
    return 0;
}

int ScrambleBody(const ContainerHeader& header, KeyStream& stream, uint8_t* body, size_t size) {
    if (VerifyHeader(header) != 0) {
        return -1;
    }
    uint16_t key = stream.keyRegister;
    uint16_t check = stream.checkRegister;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t plain = body[i];
        body[i] = static_cast<uint8_t>(plain ^ key);
        key = Crc16Step(key, plain);
        check = Crc16Step(check, plain);
    }
    stream.keyRegister = key;
    stream.checkRegister = check;
    return 0;
}

int UnscrambleBody(const ContainerHeader& header, KeyStream& stream, uint8_t* body, size_t size) {
    if (VerifyHeader(header) != 0) {
        return -1;
    }
    uint16_t key = stream.keyRegister;
    uint16_t check = stream.checkRegister;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t plain = static_cast<uint8_t>(body[i] ^ key);
        body[i] = plain;
        key = Crc16Step(key, plain);
        check = Crc16Step(check, plain);
    }
    stream.keyRegister = key;
    stream.checkRegister = check;
    return 0;
}

int VerifyBody(const ContainerHeader& header, const KeyStream& stream) {
    if (VerifyHeader(header) != 0) {
        return -1;
    }
    return header.bodyCrc == stream.checkRegister ? 0 : -1;
}

}  // namespace filestore
