#include "DisplayProbe.h"

#include <QtGlobal>

// Only an X display counts: no Qt Wayland platform plug-in is shipped, so a Wayland
// session without DISPLAY would make Qt abort instead of starting.
bool DisplayProbe::available() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

const char* DisplayProbe::advice() {
    return "keyloom: no X display (DISPLAY is not set).\n"
           "keyloom is an X11 desktop program; in a Wayland session it runs through XWayland,\n"
           "which sets DISPLAY. On a machine without a screen, start a virtual one:\n"
           "    Xvfb :99 -screen 0 1280x800x24 &\n"
           "    DISPLAY=:99 keyloom <host-thread-id> <language-id>\n";
}
