#include "ContainerFile.h"

#include <fstream>
#include <new>
#include <vector>

#include "AtomicFileWriter.h"
#include "ContainerCodec.h"

namespace filestore {

namespace {

// Bytes from the current position to the end of the stream; the position is kept.
std::streamoff RemainingBytes(std::ifstream& in) {
    const std::streampos here = in.tellg();
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.seekg(here);
    if (here < 0 || end < 0 || !in) {
        return -1;
    }
    return end - here;
}

}  // namespace

std::optional<std::string> ReadContainerFile(const std::filesystem::path& path,
                                             uint8_t requiredCategory) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        return std::nullopt;
    }
    HeaderBytes headerBytes{};
    in.read(reinterpret_cast<char*>(headerBytes.data()), headerBytes.size());
    if (in.gcount() != static_cast<std::streamsize>(headerBytes.size())) {
        return std::nullopt;
    }
    ContainerHeader header;
    if (CheckContainerHeader(headerBytes, requiredCategory, header) != 0) {
        return std::nullopt;
    }
    // A damaged or hostile size must not drive the allocation below.
    const std::streamoff available = RemainingBytes(in);
    if (available < 0 || static_cast<uint64_t>(available) < header.bodySize) {
        return std::nullopt;
    }
    std::string body;
    try {
        body.resize(header.bodySize);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    in.read(body.data(), static_cast<std::streamsize>(body.size()));
    if (in.gcount() != static_cast<std::streamsize>(body.size())) {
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
