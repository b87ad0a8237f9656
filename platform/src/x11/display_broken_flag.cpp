#include "display_broken_flag.h"

#include <X11/Xlibint.h>

namespace platform::x11 {

void SetDisplayBroken(Display* display) {
    display->flags |= XlibDisplayIOError;
}

}  // namespace platform::x11
