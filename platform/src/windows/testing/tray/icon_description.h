// Internal: what an icon handle shows, read back through the system.
#pragma once

#include "platform/testing/tray.h"

namespace platform::windows {

// Its size from the icon's bitmaps, and which predefined icon it is: the system hands out
// one shared handle per predefined icon, so a handle equal to LoadIconW(nullptr, id) is that
// icon. Empty for a handle that is not (or no longer) an icon.
std::optional<testing::IconImage> DescribeIconHandle(HICON icon);

}  // namespace platform::windows
