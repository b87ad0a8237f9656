// Display names of keys, for hosts that show a registered hotkey.
#pragma once

#include <cstdint>

namespace hotkey {

// The name of a virtual-key code, or null when it has none (modifier keys have none).
// Names live as long as the library.
const char* FindKeyName(uint8_t vkCode);

}  // namespace hotkey
