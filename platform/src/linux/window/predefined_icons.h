// Internal: the images of the predefined icons (IDI_APPLICATION and the others).
#pragma once

#include <windows.h>

#include <vector>

#include "platform/testing/tray.h"

namespace platform::detail {

// A 16 x 16 and a 32 x 32 image drawn here, as this system has no icon theme of its own to
// take them from: a window for the application icon, a coloured disc for the others.
std::vector<testing::IconBitmap> PredefinedIconBitmaps(WORD id);

}  // namespace platform::detail
