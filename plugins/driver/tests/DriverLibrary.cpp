/*
 * Loads the plug-in from the build's path and resolves JQDriverRegister, throwing on either
 * failure so no test runs against a half-loaded driver; Info asks the export again on every call.
 */
#include "DriverLibrary.h"

#include <stdexcept>
#include <string>

namespace driver_test {

DriverLibrary::DriverLibrary() : library_(RX4820_DRIVER_PATH) {
    if (!library_.IsLoaded()) {
        throw std::runtime_error("cannot load the driver: " + library_.Error());
    }
    register_ = library_.Export<JQDriverInfo* (*)(uint32_t)>("JQDriverRegister");
    if (register_ == nullptr) {
        throw std::runtime_error("the driver exports no JQDriverRegister");
    }
}

JQDriverInfo* DriverLibrary::Register(uint32_t version) const {
    return register_(version);
}

const JQDriverInfo& DriverLibrary::Info() const {
    JQDriverInfo* info = register_(0x01000001);
    // A null descriptor means the driver refused this version.
    if (info == nullptr) {
        throw std::runtime_error("the driver refuses its own interface version");
    }
    return *info;
}

}  // namespace driver_test
