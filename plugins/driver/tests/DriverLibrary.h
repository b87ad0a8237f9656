// The built plug-in, loaded as a host loads it, then the undecorated export.
#pragma once

#include "JQDriverInfo.h"
#include "PluginLibrary.h"

#include <cstdint>

namespace driver_test {

class DriverLibrary {
public:
    // Loads the plug-in; a failure fails the calling test.
    DriverLibrary();

    DriverLibrary(const DriverLibrary&) = delete;
    DriverLibrary& operator=(const DriverLibrary&) = delete;

    JQDriverInfo* Register(uint32_t version) const;
    // The descriptor for the driver's own interface version.
    const JQDriverInfo& Info() const;

private:
    plugin_testing::PluginLibrary library_;
    JQDriverInfo* (*register_)(uint32_t) = nullptr;
};

}  // namespace driver_test
