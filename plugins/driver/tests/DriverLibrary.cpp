#include "DriverLibrary.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace driver_test {

DriverLibrary::DriverLibrary() : library_(dlopen(RX4820_DRIVER_PATH, RTLD_NOW | RTLD_LOCAL)) {
    if (library_ == nullptr) {
        throw std::runtime_error(std::string("cannot load the driver: ") + dlerror());
    }
    register_ = reinterpret_cast<JQDriverInfo* (*)(uint32_t)>(dlsym(library_, "JQDriverRegister"));
    if (register_ == nullptr) {
        dlclose(library_);
        throw std::runtime_error("the driver exports no JQDriverRegister");
    }
}

DriverLibrary::~DriverLibrary() {
    dlclose(library_);
}

JQDriverInfo* DriverLibrary::Register(uint32_t version) const {
    return register_(version);
}

const JQDriverInfo& DriverLibrary::Info() const {
    JQDriverInfo* info = register_(0x01000001);
    if (info == nullptr) {
        throw std::runtime_error("the driver refuses its own interface version");
    }
    return *info;
}

}  // namespace driver_test
