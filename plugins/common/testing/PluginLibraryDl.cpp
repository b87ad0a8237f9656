/*
 * Loads a plug-in with dlopen and finds its exports with dlsym. The constructor takes this
 * object's one reference, and Unload or the destructor drops it once.
 */
#include "PluginLibrary.h"

#include <dlfcn.h>

namespace plugin_testing {
namespace {

std::string LastDlError() {
    const char* message = dlerror();
    return message == nullptr ? std::string("unknown loader error") : std::string(message);
}

}  // namespace

PluginLibrary::PluginLibrary(const std::string& path)
    : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) {
        error_ = LastDlError();
    }
}

PluginLibrary::~PluginLibrary() {
    Unload();
}

void PluginLibrary::Unload() {
    if (handle_ != nullptr) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

PluginLibrary::ExportAddress PluginLibrary::FindExport(const char* name) const {
    if (handle_ == nullptr) {
        return nullptr;
    }
    void* address = dlsym(handle_, name);
    // POSIX guarantees that a function's address survives the trip through void*.
    return reinterpret_cast<ExportAddress>(address);
}

bool PluginLibrary::IsMapped(const std::string& path) {
    // RTLD_NOLOAD hands back a handle only for a library already loaded, and that handle still
    // counts a reference, so it is closed at once.
    void* probe = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (probe == nullptr) {
        return false;
    }
    dlclose(probe);
    return true;
}

}  // namespace plugin_testing
