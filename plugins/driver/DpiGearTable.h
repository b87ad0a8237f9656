// The DPI gears the mouse supports: 250 to 3500 DPI in steps of 250, gear codes 1 to 14.
#pragma once

#include "JQOperations.h"

namespace rx4820 {

// Ends with an entry of DPI -1 and code 0xFF.
const DpiGear* DpiGearTable();
// Entries before the terminator.
int CountDpiGears(const DpiGear* table);

}  // namespace rx4820
