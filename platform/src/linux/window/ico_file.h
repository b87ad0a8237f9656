// Internal: the .ico file format (an icon directory followed by PNG or DIB images).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/testing/tray.h"

namespace platform::detail {

// Larger files are not icons anyone ships; they are refused before they are read.
constexpr size_t kMaxIconFileBytes = 4 * 1024 * 1024;

// Every image of the file decoded, in directory order; the chosen one's size is the icon's
// size: the image nearest to width x height, or when both are 0 the only image, or the one
// nearest to the standard 32 x 32 when there are several. Empty for a malformed file or a
// file with any image that does not decode.
std::optional<testing::IconImage> ParseIconFile(std::string_view bytes, int width, int height);

// One image of an .ico file: a DIB (BITMAPINFOHEADER or later, 1, 4, 8, 16, 24 or 32 bits,
// uncompressed, with its AND mask) or a PNG stream. Empty when it does not decode or is
// larger than the format allows (256 x 256 for a DIB, 1024 x 1024 for a PNG).
std::optional<testing::IconBitmap> DecodeIconImage(std::string_view image, int directoryWidth,
                                                   int directoryHeight);

}  // namespace platform::detail
