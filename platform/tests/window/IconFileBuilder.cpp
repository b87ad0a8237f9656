#include "IconFileBuilder.h"

namespace {

void PutLittle(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

}  // namespace

IconFileBuilder::IconFileBuilder(std::vector<IconImageSpec> images) : images_(std::move(images)) {}

std::string IconFileBuilder::Image(const IconImageSpec& shape) {
    std::string image;
    if (shape.png) {
        image = std::string("\x89PNG\r\n\x1a\n", 8);
        image += std::string(32, '\0');  // stands for the chunks; only the signature is read
        return image;
    }
    const uint32_t palette = shape.bitCount <= 8 ? (1u << shape.bitCount) : 0;
    const uint32_t stride = ((shape.width * shape.bitCount + 31) / 32) * 4;
    const uint32_t maskStride = ((shape.width + 31) / 32) * 4;
    PutLittle(image, 40, 4);
    PutLittle(image, static_cast<uint32_t>(shape.width), 4);
    PutLittle(image, static_cast<uint32_t>(2 * shape.height), 4);
    PutLittle(image, 1, 2);
    PutLittle(image, static_cast<uint32_t>(shape.bitCount), 2);
    image += std::string(24, '\0');  // compression, sizes, resolution, colours: all 0
    image += std::string(palette * 4, '\x7f');
    image += std::string(stride * shape.height, '\x40');
    image += std::string(maskStride * shape.height, '\0');
    return image;
}

std::string IconFileBuilder::Bytes() const {
    std::string file;
    PutLittle(file, 0, 2);
    PutLittle(file, 1, 2);
    PutLittle(file, static_cast<uint32_t>(images_.size()), 2);
    std::vector<std::string> images;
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
    bytes.at(offset) = static_cast<char>(value);
    return bytes;
}

std::string IconFileBuilder::WithUint32(std::string bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.at(offset + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}
