/*
 * Decodes .ico files into ARGB bitmaps. ParseIconFile checks the directory, cuts out each entry's
 * bytes and hands them to DecodeIconImage, which sends PNG streams to libpng through DecodePngInto
 * and everything else to DecodeDib. Any image that fails rejects the whole file. The requested
 * size then chooses which entry's size the icon reports. Pixels are packed as alpha, red, green,
 * blue from the top row down; a pixel a DIB mask makes transparent is 0.
 */
#include "ico_file.h"

#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace platform::detail {

namespace {

// A file starts with three 16-bit fields: a reserved 0, the type and the image count. The entries
// follow at 16 bytes each.
constexpr size_t kDirectorySize = 6;
constexpr size_t kEntrySize = 16;
constexpr uint16_t kIconType = 1;
constexpr int kStandardIconSize = 32;
constexpr int kMaxDibSize = 256;
constexpr int kMaxPngSize = 1024;
// With at most 64 entries, the directory fills at most 6 + 64 * 16 = 1030 bytes.
constexpr size_t kMaxImages = 64;
constexpr uint32_t kUncompressed = 0;
constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

// Reads width bytes at offset as a little-endian unsigned number; callers must already have
// checked that the range lies inside bytes.
uint32_t ReadLittle(std::string_view bytes, size_t offset, size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    }
    return value;
}

uint8_t Byte(std::string_view bytes, size_t offset) {
    return static_cast<uint8_t>(bytes[offset]);
}

uint32_t Argb(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
    return (alpha << 24) | (red << 16) | (green << 8) | blue;
}

// One directory entry, with a stored size of 0 already read as 256, and the offset and length of
// its bytes in the file.
struct Entry {
    int width;
    int height;
    uint32_t size;
    uint32_t offset;
};

// Rows are stored bottom up, each padded to four bytes; the AND mask (1 bit a pixel, set
// for transparent) follows the colour rows and may be missing, as some tools leave it out.
std::optional<testing::IconBitmap> DecodeDib(std::string_view image, int width, int height) {
    // 40 bytes is the smallest accepted header, and every field read below lies within it.
    if (image.size() < 40) {
        return std::nullopt;
    }
    const uint32_t headerSize = ReadLittle(image, 0, 4);
    const auto dibWidth = static_cast<int32_t>(ReadLittle(image, 4, 4));
    const auto dibHeight = static_cast<int32_t>(ReadLittle(image, 8, 4));
    const uint32_t planes = ReadLittle(image, 12, 2);
    const uint32_t bitCount = ReadLittle(image, 14, 2);
    const uint32_t compression = ReadLittle(image, 16, 4);
    const uint32_t colorsUsed = ReadLittle(image, 32, 4);
    // The DIB height counts the colour rows and the mask rows together, so it must be twice the
    // directory's: a 32 x 32 entry holds a DIB 32 wide and 64 high.
    if ((headerSize != 40 && headerSize != 108 && headerSize != 124) || planes != 1 ||
        dibWidth != width || dibHeight != 2 * height || width <= 0 || height <= 0 ||
        width > kMaxDibSize || height > kMaxDibSize || compression != kUncompressed) {
        return std::nullopt;
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32) {
        return std::nullopt;
    }
    // Only the formats of 8 bits or fewer carry a colour table, which starts right after the
    // header. A colorsUsed of 0 means the full 2^bitCount entries, for example 256 at 8 bits.
    uint64_t paletteEntries = 0;
    if (bitCount <= 8) {
        paletteEntries = colorsUsed != 0 ? colorsUsed : (uint64_t{1} << bitCount);
    }
    // Example: width 20 at 24 bits is 480 bits, which rounds up to 512 bits, so the stride is 64
    // bytes. At 1 bit, and for the mask, width 20 needs 4 bytes a row.
    const uint64_t stride = ((static_cast<uint64_t>(width) * bitCount + 31) / 32) * 4;
    const uint64_t maskStride = ((static_cast<uint64_t>(width) + 31) / 32) * 4;
    const uint64_t paletteStart = headerSize;
    const uint64_t colorStart = paletteStart + paletteEntries * 4;
    const uint64_t maskStart = colorStart + stride * static_cast<uint64_t>(height);
    // Every colour row must fit. This check is what keeps all the palette and pixel reads below
    // inside image.
    if (maskStart > image.size()) {
        return std::nullopt;
    }
    // A mask that does not fit whole is ignored rather than refused.
    const bool hasMask = maskStart + maskStride * static_cast<uint64_t>(height) <= image.size();

    testing::IconBitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.argb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    bool anyAlpha = false;
    for (int row = 0; row < height; ++row) {
        // The first stored row is the bottom one.
        const size_t line = colorStart + stride * static_cast<uint64_t>(height - 1 - row);
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            if (bitCount <= 8) {
                // Packed pixels fill each byte from the high bits down. At 4 bits, x = 3 starts at
                // bit 12, so byte 1 is shifted by 8 - 4 - 4 = 0, giving its low four bits.
                const size_t bit = static_cast<size_t>(x) * bitCount;
                const unsigned shift = 8 - bitCount - static_cast<unsigned>(bit % 8);
                const uint32_t index =
                    (Byte(image, line + bit / 8) >> shift) & ((1u << bitCount) - 1);
                // colorsUsed can make the table shorter than the range of indexes, so each index
                // is checked against it.
                if (index < paletteEntries) {
                    const size_t entry = paletteStart + index * 4;
                    // Palette entries are stored blue, green, red, then a fourth byte that is
                    // ignored; every palette colour is opaque.
                    pixel = Argb(255, Byte(image, entry + 2), Byte(image, entry + 1),
                                 Byte(image, entry));
                } else {
                    pixel = Argb(255, 0, 0, 0);  // an index past the table shows black
                }
            } else if (bitCount == 16) {
                const uint32_t value = ReadLittle(image, line + static_cast<size_t>(x) * 2, 2);
                // Bits 10-14 are red, 5-9 green and 0-4 blue. Each 5-bit channel is stretched to
                // eight bits by repeating its top bits: 31 becomes 255 and 16 becomes 132.
                const auto five = [](uint32_t v) { return (v << 3) | (v >> 2); };
                pixel =
                    Argb(255, five((value >> 10) & 31), five((value >> 5) & 31), five(value & 31));
            } else if (bitCount == 24) {
                const size_t at = line + static_cast<size_t>(x) * 3;
                // Stored as blue, green, red.
                pixel = Argb(255, Byte(image, at + 2), Byte(image, at + 1), Byte(image, at));
            } else {
                const size_t at = line + static_cast<size_t>(x) * 4;
                const uint32_t alpha = Byte(image, at + 3);
                // anyAlpha records whether any pixel has a nonzero alpha; it decides below between
                // the alpha and the mask.
                anyAlpha = anyAlpha || alpha != 0;
                pixel = Argb(alpha, Byte(image, at + 2), Byte(image, at + 1), Byte(image, at));
            }
            bitmap.argb[static_cast<size_t>(row) * width + x] = pixel;
        }
    }
    // A 32-bit image whose alpha is all zero predates alpha: its mask says what shows.
    const bool useMask = hasMask && (bitCount != 32 || !anyAlpha);
    // Such pixels are made opaque first, so that the mask alone decides which ones vanish.
    if (bitCount == 32 && !anyAlpha) {
        for (uint32_t& pixel : bitmap.argb) {
            pixel |= 0xFF000000u;
        }
    }
    if (useMask) {
        // Mask rows are also stored bottom up. A set bit, read from the high bit of each byte
        // down, clears its pixel to 0.
        for (int row = 0; row < height; ++row) {
            const size_t line = maskStart + maskStride * static_cast<uint64_t>(height - 1 - row);
            for (int x = 0; x < width; ++x) {
                const bool transparent =
                    ((Byte(image, line + static_cast<size_t>(x) / 8) >> (7 - x % 8)) & 1) != 0;
                if (transparent) {
                    bitmap.argb[static_cast<size_t>(row) * width + x] = 0;
                }
            }
        }
    }
    return bitmap;
}

// The read position that ReadPngBytes advances through bytes on libpng's behalf.
struct PngSource {
    std::string_view bytes;
    size_t position = 0;
};

// libpng calls this for every read. Asking past the end raises a libpng error, which ends in
// PngError jumping back into DecodePngInto; position never passes the size, so the subtraction
// cannot wrap.
void ReadPngBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->bytes.size() - source->position) {
        png_error(png, "truncated");
    }
    std::memcpy(out, source->bytes.data() + source->position, length);
    source->position += length;
}

// Jumps to the setjmp in DecodePngInto, which frees the structs and fails the decode; the message
// is dropped.
void PngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Warnings are ignored so that they do not stop the decode.
void PngWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp: nothing with a destructor lives between setjmp and the
// calls that may jump, so the decode works on plain buffers owned outside.
bool DecodePngInto(std::string_view bytes, testing::IconBitmap& bitmap,
                   std::vector<png_byte>& pixels, std::vector<png_bytep>& rows) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngError, &PngWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource source{bytes, 0};
    // Every later libpng error arrives here after both structs exist, so both are destroyed.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, &ReadPngBytes);
    // libpng refuses images wider or higher than 1024 while reading the header, and no single
    // chunk may need more than 8 MiB.
    png_set_user_limits(png, kMaxPngSize, kMaxPngSize);
    png_set_chunk_malloc_max(png, 8 * 1024 * 1024);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Whatever the stored form, read 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Interlaced images are put together by libpng during png_read_image, so each row arrives
    // complete.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // After the transforms, a row must be exactly four bytes a pixel; any other layout is refused
    // rather than misread.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    pixels.resize(static_cast<size_t>(width) * height * 4);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        // Each row pointer is set into pixels, top row first, so libpng writes straight into that
        // buffer.
        rows[y] = pixels.data() + static_cast<size_t>(y) * width * 4;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    bitmap.width = static_cast<int>(width);
    bitmap.height = static_cast<int>(height);
    return true;
}

std::optional<testing::IconBitmap> DecodePng(std::string_view bytes) {
    testing::IconBitmap bitmap;
    std::vector<png_byte> pixels;
    std::vector<png_bytep> rows;
    if (!DecodePngInto(bytes, bitmap, pixels, rows)) {
        return std::nullopt;
    }
    // libpng gives red, green, blue, alpha bytes, which are repacked into one ARGB value per
    // pixel.
    bitmap.argb.resize(pixels.size() / 4);
    for (size_t i = 0; i < bitmap.argb.size(); ++i) {
        const png_byte* p = &pixels[i * 4];
        bitmap.argb[i] = Argb(p[3], p[0], p[1], p[2]);
    }
    return bitmap;
}

}  // namespace

std::optional<testing::IconBitmap> DecodeIconImage(std::string_view image, int directoryWidth,
                                                   int directoryHeight) {
    // A PNG stream is known by its signature alone and does not use the directory's size; the size
    // only checks a DIB.
    if (image.substr(0, kPngSignature.size()) == kPngSignature) {
        return DecodePng(image);
    }
    return DecodeDib(image, directoryWidth, directoryHeight);
}

std::optional<testing::IconImage> ParseIconFile(std::string_view bytes, int width, int height) {
    // The first field must be 0 and the type must be kIconType. A file past kMaxIconFileBytes is
    // refused before anything else is read.
    if (bytes.size() < kDirectorySize || bytes.size() > kMaxIconFileBytes ||
        ReadLittle(bytes, 0, 2) != 0 || ReadLittle(bytes, 2, 2) != kIconType) {
        return std::nullopt;
    }
    const size_t count = ReadLittle(bytes, 4, 2);
    // imagesStart is where the directory ends: with 3 images it is 6 + 3 * 16 = 54.
    const size_t imagesStart = kDirectorySize + count * kEntrySize;
    if (count == 0 || count > kMaxImages || imagesStart > bytes.size()) {
        return std::nullopt;
    }
    std::vector<Entry> entries;
    testing::IconImage icon;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = kDirectorySize + i * kEntrySize;
        const uint32_t w = static_cast<unsigned char>(bytes[at]);
        const uint32_t h = static_cast<unsigned char>(bytes[at + 1]);
        Entry entry{w == 0 ? 256 : static_cast<int>(w), h == 0 ? 256 : static_cast<int>(h),
                    ReadLittle(bytes, at + 8, 4), ReadLittle(bytes, at + 12, 4)};
        // An image must lie wholly after the directory and inside the file. The sum is taken in 64
        // bits, so a large offset cannot wrap past the check.
        if (entry.size == 0 || entry.offset < imagesStart ||
            uint64_t{entry.offset} + entry.size > bytes.size()) {
            return std::nullopt;
        }
        auto bitmap =
            DecodeIconImage(bytes.substr(entry.offset, entry.size), entry.width, entry.height);
        if (!bitmap) {
            return std::nullopt;
        }
        icon.bitmaps.push_back(std::move(*bitmap));
        entries.push_back(entry);
    }

    // When only one of width and height is given, it stands for both. When both are 0, the icon
    // keeps its own size, judged against 32 x 32.
    const bool ownSize = width == 0 && height == 0;
    const int wantedWidth = ownSize ? kStandardIconSize : (width != 0 ? width : height);
    const int wantedHeight = ownSize ? kStandardIconSize : (height != 0 ? height : width);
    const Entry* best = &entries.front();
    // Ties keep the earlier entry, since only a strictly smaller distance replaces best. For
    // example, asking 24 x 24 of entries 16, 32 and 48 gives distances 16, 16 and 48, so 16 x 16
    // is chosen.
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
    // Only the size comes from the chosen entry; every decoded bitmap stays in icon.bitmaps.
    icon.width = best->width;
    icon.height = best->height;
    return icon;
}

}  // namespace platform::detail
