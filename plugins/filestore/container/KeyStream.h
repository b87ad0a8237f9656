// The key stream that scrambles a container body. It lives for one read or one write: start
// it from the header, run one body pass, then check the body CRC. All routines return 0 for
// success and -1 for failure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ContainerHeader.h"

namespace filestore {

struct KeyStream {
    uint16_t keyRegister = 0xFFFF;    // its low byte scrambles the next body byte
    uint16_t checkRegister = 0xFFFF;  // the CRC of the plain bytes passed so far
};

// Seeds the key register from the category's seed text and the header's eight tag bytes.
int StartKeyStream(const ContainerHeader& header, KeyStream& stream);

// Scrambles size plain bytes in place. Both registers advance with the plain bytes, so every
// key byte depends on all plain bytes before it. On failure the bytes stay unchanged.
int ScrambleBody(const ContainerHeader& header, KeyStream& stream, uint8_t* body, size_t size);

// The inverse of ScrambleBody, in place.
int UnscrambleBody(const ContainerHeader& header, KeyStream& stream, uint8_t* body, size_t size);

// Succeeds when the header's body CRC equals the CRC of the plain bytes passed.
int VerifyBody(const ContainerHeader& header, const KeyStream& stream);

}  // namespace filestore
