// The built ZNHotKey library, loaded as a host loads it.
#pragma once

#include <cstdint>
#include <string>

#include "PluginLibrary.h"
#include "ZNHotKey.h"

class HotKeyLibrary {
public:
    // Loads the library; a failed load leaves it unloaded (see IsLoaded, Error).
    HotKeyLibrary();

    HotKeyLibrary(const HotKeyLibrary&) = delete;
    HotKeyLibrary& operator=(const HotKeyLibrary&) = delete;

    bool IsLoaded() const { return library.IsLoaded(); }
    const std::string& Error() const { return library.Error(); }

    // Calls the register export; null when it refuses the version.
    ZNHotKey* Register(uint32_t version = 0x01000001u) const;

    // Drops the library; afterwards nothing of the library may be called.
    void Unload();

    // Whether the library is still mapped into the process (after Unload: whether the
    // system really let it go).
    static bool IsMapped();

private:
    // Unloaded with this object unless Unload already did.
    plugin_testing::PluginLibrary library;
};
