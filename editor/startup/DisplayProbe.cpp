/*
 * Decides whether a display is available from three environment variables, and supplies the
 * message shown when none is.
 */
#include "DisplayProbe.h"

#include <QtGlobal>

bool DisplayProbe::available() {
    // A variable that is set but empty counts as absent.
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

const char* DisplayProbe::advice() {
    return "keyloom: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
           "keyloom is a desktop program. On a machine without a screen, start a virtual one:\n"
           "    Xvfb :99 -screen 0 1280x800x24 &\n"
           "    DISPLAY=:99 keyloom <host-thread-id> <language-id>\n";
}
