#include "ico_file.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace platform::detail {

namespace {

constexpr size_t kDirectorySize = 6;
constexpr size_t kEntrySize = 16;
constexpr uint16_t kIconType = 1;
constexpr int kStandardIconSize = 32;
constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

uint32_t ReadLittle(std::string_view bytes, size_t offset, size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    }
    return value;
}

struct Entry {
    int width;
    int height;
    uint32_t size;
    uint32_t offset;
};

// A DIB image: a BITMAPINFOHEADER (or a later version), its colour table and the colour
// bits must fit in the image; the AND mask is not required, as some tools leave it out.
bool IsValidDib(std::string_view image, int width, int height) {
    if (image.size() < 40) {
        return false;
    }
    const uint32_t headerSize = ReadLittle(image, 0, 4);
    const auto dibWidth = static_cast<int32_t>(ReadLittle(image, 4, 4));
    const auto dibHeight = static_cast<int32_t>(ReadLittle(image, 8, 4));
    const uint32_t planes = ReadLittle(image, 12, 2);
    const uint32_t bitCount = ReadLittle(image, 14, 2);
    const uint32_t colorsUsed = ReadLittle(image, 32, 4);
    if ((headerSize != 40 && headerSize != 108 && headerSize != 124) || planes != 1 ||
        dibWidth != width || dibHeight != 2 * height) {
        return false;
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32) {
        return false;
    }
    uint64_t paletteEntries = 0;
    if (bitCount <= 8) {
        paletteEntries = colorsUsed != 0 ? colorsUsed : (uint64_t{1} << bitCount);
    }
    const uint64_t stride = ((static_cast<uint64_t>(width) * bitCount + 31) / 32) * 4;
    const uint64_t needed =
        headerSize + paletteEntries * 4 + stride * static_cast<uint64_t>(height);
    return needed <= image.size();
}

bool IsValidImage(std::string_view bytes, const Entry& entry) {
    const std::string_view image = bytes.substr(entry.offset, entry.size);
    if (image.substr(0, kPngSignature.size()) == kPngSignature) {
        return image.size() > kPngSignature.size();
    }
    return IsValidDib(image, entry.width, entry.height);
}

}  // namespace

std::optional<testing::IconImage> ParseIconFile(std::string_view bytes, int width, int height) {
    if (bytes.size() < kDirectorySize || ReadLittle(bytes, 0, 2) != 0 ||
        ReadLittle(bytes, 2, 2) != kIconType) {
        return std::nullopt;
    }
    const size_t count = ReadLittle(bytes, 4, 2);
    const size_t imagesStart = kDirectorySize + count * kEntrySize;
    if (count == 0 || imagesStart > bytes.size()) {
        return std::nullopt;
    }
    std::vector<Entry> entries;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = kDirectorySize + i * kEntrySize;
        const uint32_t w = static_cast<unsigned char>(bytes[at]);
        const uint32_t h = static_cast<unsigned char>(bytes[at + 1]);
        Entry entry{w == 0 ? 256 : static_cast<int>(w), h == 0 ? 256 : static_cast<int>(h),
                    ReadLittle(bytes, at + 8, 4), ReadLittle(bytes, at + 12, 4)};
        if (entry.size == 0 || entry.offset < imagesStart ||
            uint64_t{entry.offset} + entry.size > bytes.size()) {
            return std::nullopt;
        }
        entries.push_back(entry);
    }

    const bool ownSize = width == 0 && height == 0;
    const int wantedWidth = ownSize ? kStandardIconSize : (width != 0 ? width : height);
    const int wantedHeight = ownSize ? kStandardIconSize : (height != 0 ? height : width);
    const Entry* best = &entries.front();
    if (!(ownSize && entries.size() == 1)) {
        long bestDistance = std::numeric_limits<long>::max();
        for (const Entry& entry : entries) {
            const long distance =
                std::labs(entry.width - wantedWidth) + std::labs(entry.height - wantedHeight);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = &entry;
            }
        }
    }
    if (!IsValidImage(bytes, *best)) {
        return std::nullopt;
    }
    return testing::IconImage{best->width, best->height, 0};
}

}  // namespace platform::detail
