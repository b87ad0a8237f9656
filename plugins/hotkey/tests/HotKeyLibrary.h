// The built ZNHotKey library, loaded as a host loads it.
#pragma once

#include <cstdint>
#include <string>

#include "ZNHotKey.h"

class HotKeyLibrary {
public:
    // Loads the library; a failed load leaves it unloaded (see IsLoaded, Error).
    HotKeyLibrary();
    // Unloads it unless Unload already did.
    ~HotKeyLibrary();

    HotKeyLibrary(const HotKeyLibrary&) = delete;
    HotKeyLibrary& operator=(const HotKeyLibrary&) = delete;

    bool IsLoaded() const { return handle != nullptr; }
    const std::string& Error() const { return error; }

    // Calls the register export; null when it refuses the version.
    ZNHotKey* Register(uint32_t version = 0x01000001u) const;

    // dlclose; afterwards nothing of the library may be called.
    void Unload();

    // Whether the library is still mapped into the process (after Unload: whether the
    // system really let it go).
    static bool IsMapped();

private:
    void* handle = nullptr;
    std::string error;
};
