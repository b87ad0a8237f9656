// .ico files made to measure: well-formed ones and every way of breaking one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IconImageSpec {
    int width = 16;  // 256 is written as 0, as the format wants
    int height = 16;
    int bitCount = 24;
    bool png = false;  // a PNG image instead of a DIB
};

class IconFileBuilder {
public:
    explicit IconFileBuilder(std::vector<IconImageSpec> images);

    // The file's bytes.
    std::string Bytes() const;

    // Breakages, applied to the bytes of the file as built.
    static std::string WithByte(std::string bytes, size_t offset, unsigned char value);
    static std::string WithUint32(std::string bytes, size_t offset, uint32_t value);

private:
    static std::string Image(const IconImageSpec& shape);

    std::vector<IconImageSpec> images_;
};
