#include "DisplayProbe.h"

// A Windows desktop session always has a screen.
bool DisplayProbe::available() {
    return true;
}

const char* DisplayProbe::advice() {
    return "";
}
