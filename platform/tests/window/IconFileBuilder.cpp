/*
 * Builds .ico files in memory: a 6-byte header, a 16-byte directory entry per image, then each
 * image. An image is either a PNG written through libpng or a DIB with header, palette, colour
 * rows and mask rows. Bytes builds each image through Image before writing its entry, because the
 * entry needs that image's size and running offset. WithByte and WithUint32 then patch copies of
 * the finished bytes. All pixel, palette and mask bytes come from Pattern, so the images are not
 * blank.
 */
#include "IconFileBuilder.h"

#include <png.h>

namespace {

// Writes the low `bytes` bytes of value, least significant first: 0x0102 with 2 bytes gives 02 01.
void PutLittle(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

}  // namespace

IconFileBuilder::IconFileBuilder(std::vector<IconImageSpec> images) : images_(std::move(images)) {}

namespace {

// A byte of a pattern that no two neighbouring bytes share, different per use.
char Pattern(size_t index, unsigned salt) {
    // Consecutive indices differ by 37 modulo 256, which is never zero, so neighbouring bytes
    // differ. Index 0 with salt 5 gives 516 & 0xFF = 4.
    return static_cast<char>((index * 37 + salt * 101 + 11) & 0xFF);
}

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

void FlushNothing(png_structp) {}

// An RGBA PNG with patterned colour and alpha.
std::string Png(int width, int height) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, and the caller then gets an empty string.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, &AppendPngBytes, &FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::string row(static_cast<size_t>(width) * 4, '\0');
    for (int y = 0; y < height; ++y) {
        for (size_t i = 0; i < row.size(); ++i) {
            // The index runs over the whole image and not just the row, so rows differ from each
            // other.
            row[i] = Pattern(static_cast<size_t>(y) * row.size() + i, 5);
        }
        png_write_row(png, reinterpret_cast<png_const_bytep>(row.data()));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

std::string IconFileBuilder::Image(const IconImageSpec& shape) {
    std::string image;
    if (shape.png) {
        return Png(shape.width, shape.height);
    }
    // Only bit counts of 8 or less get a palette: 1 bit gives 2 entries, 8 bits give 256, and 24
    // bits give none.
    const uint32_t palette = shape.bitCount <= 8 ? (1u << shape.bitCount) : 0;
    // Rows are padded to whole 4-byte words. Width 16 at 24 bits gives (384 + 31) / 32 = 12 words,
    // so 48 bytes. The 1-bit mask row of width 16 gives 4 bytes.
    const uint32_t stride = ((shape.width * shape.bitCount + 31) / 32) * 4;
    const uint32_t maskStride = ((shape.width + 31) / 32) * 4;
    PutLittle(image, 40, 4);
    PutLittle(image, static_cast<uint32_t>(shape.width), 4);
    // The height is doubled as the icon format wants, covering colour rows and mask rows together.
    PutLittle(image, static_cast<uint32_t>(2 * shape.height), 4);
    PutLittle(image, 1, 2);
    PutLittle(image, static_cast<uint32_t>(shape.bitCount), 2);
    image += std::string(24, '\0');  // compression, sizes, resolution, colours: all 0
    for (uint32_t i = 0; i < palette * 4; ++i) {
        // Every fourth palette byte, the reserved one, stays zero.
        image += i % 4 == 3 ? '\0' : Pattern(i, 1);
    }
    for (uint32_t i = 0; i < stride * shape.height; ++i) {
        image += Pattern(i, 2);
    }
    for (uint32_t i = 0; i < maskStride * shape.height; ++i) {
        image += Pattern(i, 3);
    }
    return image;
}

std::string IconFileBuilder::Bytes() const {
    std::string file;
    PutLittle(file, 0, 2);
    PutLittle(file, 1, 2);
    PutLittle(file, static_cast<uint32_t>(images_.size()), 2);
    std::vector<std::string> images;
    // The first image starts after the header and all entries: for one image that is 6 + 16 = 22.
    // Within an entry the size sits at byte 8 and the offset at byte 12, so for the first entry at
    // 14 and 18.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images_.size());
    for (const IconImageSpec& shape : images_) {
        images.push_back(Image(shape));
        file += static_cast<char>(shape.width >= 256 ? 0 : shape.width);
        file += static_cast<char>(shape.height >= 256 ? 0 : shape.height);
        file += '\0';  // colour count
        file += '\0';  // reserved
        PutLittle(file, 1, 2);
        PutLittle(file, static_cast<uint32_t>(shape.bitCount), 2);
        PutLittle(file, static_cast<uint32_t>(images.back().size()), 4);
        PutLittle(file, offset, 4);
        offset += static_cast<uint32_t>(images.back().size());
    }
    for (const std::string& image : images) {
        file += image;
    }
    return file;
}

std::string IconFileBuilder::WithByte(std::string bytes, size_t offset, unsigned char value) {
    // at() throws std::out_of_range for an offset past the end instead of writing beyond the
    // string.
    bytes.at(offset) = static_cast<char>(value);
    return bytes;
}

std::string IconFileBuilder::WithUint32(std::string bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.at(offset + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}
