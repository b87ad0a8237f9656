// The descriptor the driver's one export hands to the host.
#pragma once

#include "JQOperations.h"

#include <cstdint>

struct JQDriverInfo {
    const wchar_t* modelName;
    // 16 bytes the host matches candidate HID devices against; the driver never reads them.
    const uint8_t* deviceIds;
    // The mouse's 48-bit unique id when path is an RX-4820, else 0. Leaves the device closed.
    uint64_t (*ProbeDevice)(const wchar_t* path);
    // An open device, or null. Throws "newfail" when no object can be allocated.
    JQOperations* (*CreateDevice)(const wchar_t* path);
    // Closes and destroys a device from CreateDevice; 1.
    int (*ReleaseDevice)(JQOperations* device);
};
