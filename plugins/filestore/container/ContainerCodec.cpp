/*
 * Runs the container routines in their required order. Encoding computes the body CRC, builds and
 * serialises the header, copies the body after it, then starts the key stream, scrambles the copy
 * and rechecks the CRC. Decoding first checks stored header bytes and their category, then
 * unscrambles a body buffer and checks its CRC. Every failure returns -1.
 */
#include "ContainerCodec.h"

#include <algorithm>
#include <limits>
#include <new>

#include "Crc16.h"
#include "KeyStream.h"

namespace filestore {

int EncodeContainer(uint8_t category, const ContainerTag& tag, const uint8_t* body, size_t size,
                    std::vector<uint8_t>& container) {
    // bodySize is a 32-bit header field, so a longer body cannot be described.
    if (size > std::numeric_limits<uint32_t>::max()) {
        return -1;
    }
    const uint16_t bodyCrc = Crc16Update(kCrc16Start, body, size);
    ContainerHeader header;
    if (BuildHeader(tag, category, bodyCrc, static_cast<uint32_t>(size), header) != 0) {
        return -1;
    }
    // Reuses the caller's buffer: repeated writes of similar size allocate once.
    try {
        container.resize(kContainerHeaderSize + size);
    } catch (const std::bad_alloc&) {
        container.clear();
        return -1;
    }
    const HeaderBytes headerBytes = header.ToBytes();
    std::copy(headerBytes.begin(), headerBytes.end(), container.begin());
    std::copy(body, body + size, container.begin() + kContainerHeaderSize);

    KeyStream stream;
    // The check register sees the same plain bytes that Crc16Update read above, so VerifyBody
    // confirms that both passes agree before the buffer is kept.
    if (StartKeyStream(header, stream) != 0 ||
        ScrambleBody(header, stream, container.data() + kContainerHeaderSize, size) != 0 ||
        VerifyBody(header, stream) != 0) {
        container.clear();
        return -1;
    }
    return 0;
}

int CheckContainerHeader(const HeaderBytes& bytes, uint8_t requiredCategory,
                         ContainerHeader& header) {
    const ContainerHeader stored = ContainerHeader::FromBytes(bytes);
    if (VerifyHeader(stored) != 0 || stored.category != requiredCategory) {
        return -1;
    }
    header = stored;
    return 0;
}

int DecodeBody(const ContainerHeader& header, uint8_t* body, size_t size) {
    // Only exactly header.bodySize bytes are accepted, so a body that is one byte short fails
    // here.
    if (size != header.bodySize) {
        return -1;
    }
    KeyStream stream;
    if (StartKeyStream(header, stream) != 0 || UnscrambleBody(header, stream, body, size) != 0 ||
        VerifyBody(header, stream) != 0) {
        return -1;
    }
    return 0;
}

}  // namespace filestore
