// Marking an Xlib display as broken, kept apart because it needs Xlib's internal header.
#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {

// From now on Xlib neither reads from nor writes to the display's connection, as after a
// fatal I/O error it has handled itself. Xlib offers no public call for closing a
// connection without writing to it.
void SetDisplayBroken(Display* display);

}  // namespace platform::x11
