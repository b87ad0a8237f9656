// One registered hotkey of an object.
#pragma once

#include <cstdint>
#include <vector>

#include "ZNHotKey.h"

struct HotKeyEntry {
    // As added; an any-key entry's low 24 bits hold the last captured combination.
    uint32_t code;
    HotKeyCallback callback;  // may be null
    uint32_t down;            // 1 while the key or combination is held
    uint32_t pending;         // 1 while a report is due: set by the hook, cleared by the worker
};

// In the order added.
using HotKeyEntries = std::vector<HotKeyEntry>;
