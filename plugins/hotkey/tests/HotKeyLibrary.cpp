#include "HotKeyLibrary.h"

#include <dlfcn.h>

namespace {
using RegisterExport = ZNHotKey* (*)(uint32_t);
}  // namespace

HotKeyLibrary::HotKeyLibrary() : handle(dlopen(HOTKEY_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL)) {
    if (handle == nullptr) {
        error = dlerror();
    }
}

HotKeyLibrary::~HotKeyLibrary() {
    Unload();
}

ZNHotKey* HotKeyLibrary::Register(uint32_t version) const {
    auto registerExport = reinterpret_cast<RegisterExport>(dlsym(handle, "ZNHotKeyRegister"));
    return registerExport == nullptr ? nullptr : registerExport(version);
}

void HotKeyLibrary::Unload() {
    if (handle != nullptr) {
        dlclose(handle);
        handle = nullptr;
    }
}

bool HotKeyLibrary::IsMapped() {
    void* probe = dlopen(HOTKEY_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (probe == nullptr) {
        return false;
    }
    dlclose(probe);
    return true;
}
