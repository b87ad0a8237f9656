// Internal: the .ico file format (an icon directory followed by PNG or DIB images).
#pragma once

#include <optional>
#include <string_view>

#include "platform/testing/tray.h"

namespace platform::detail {

// Checks the directory and the chosen image and returns that image's size: the image
// nearest to width x height, or when both are 0 the only image, or the one nearest to the
// standard 32 x 32 when there are several. Empty for a malformed file.
std::optional<testing::IconImage> ParseIconFile(std::string_view bytes, int width, int height);

}  // namespace platform::detail
