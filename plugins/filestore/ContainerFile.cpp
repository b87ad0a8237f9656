/*
 * Reads and writes container files. Reading opens the path as a regular file and checks the
 * fixed-size header against the required category. It then bounds the claimed body size by the
 * file's real size and reads and decodes the body in place. Writing encodes category, tag and body
 * into one buffer and hands that buffer to the atomic replacement.
 */
#include "ContainerFile.h"

#include <new>
#include <vector>

#include "AtomicFileWriter.h"
#include "ContainerCodec.h"
#include "SystemFiles.h"

namespace filestore {

namespace {

// Reads exactly size bytes unless the file ends or fails first.
bool ReadFully(SourceFile& in, uint8_t* buffer, size_t size) {
    // Read may return fewer bytes than asked, so the loop continues until size reaches zero. A 0
    // (end of file) or -1 (error) ends it with false.
    while (size > 0) {
        const long long count = in.Read(buffer, size);
        if (count <= 0) {
            return false;
        }
        buffer += count;
        size -= static_cast<size_t>(count);
    }
    return true;
}

}  // namespace

std::optional<std::string> ReadContainerFile(const std::filesystem::path& path,
                                             uint8_t requiredCategory) {
    // True refuses a link as the container file itself.
    SourceFile in(path, true);
    if (!in.IsOpen()) {
        return std::nullopt;
    }
    HeaderBytes headerBytes{};
    if (!ReadFully(in, headerBytes.data(), headerBytes.size())) {
        return std::nullopt;
    }
    ContainerHeader header;
    if (CheckContainerHeader(headerBytes, requiredCategory, header) != 0) {
        return std::nullopt;
    }
    // A damaged or hostile size must not drive the allocation below.
    const long long size = in.Size();
    // The first test keeps the unsigned subtraction from wrapping for a file shorter than its
    // header. Example: a file holding the header plus 10 bytes, whose header claims 11, is refused
    // before any memory is reserved.
    if (size < static_cast<long long>(headerBytes.size()) ||
        static_cast<uint64_t>(size) - headerBytes.size() < header.bodySize) {
        return std::nullopt;
    }
    std::string body;
    try {
        body.resize(header.bodySize);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (!ReadFully(in, reinterpret_cast<uint8_t*>(body.data()), body.size())) {
        return std::nullopt;
    }
    if (DecodeBody(header, reinterpret_cast<uint8_t*>(body.data()), body.size()) != 0) {
        return std::nullopt;
    }
    return body;
}

bool WriteContainerFile(const std::filesystem::path& path, uint8_t category,
                        const ContainerTag& tag, std::string_view body) {
    std::vector<uint8_t> container;
    if (EncodeContainer(category, tag, reinterpret_cast<const uint8_t*>(body.data()), body.size(),
                        container) != 0) {
        return false;
    }
    return ReplaceFileAtomically(path, container);
}

}  // namespace filestore
