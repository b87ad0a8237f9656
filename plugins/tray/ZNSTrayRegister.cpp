// The library's one export.
#include <new>

#include "CZNSTray.h"
#include "InterfaceVersion.h"
#include "PluginExport.h"

PLUGIN_EXPORT ZNSTray* ZNSTrayRegister(InterfaceVersion version) {
    if (!plugin::IsSupportedInterfaceVersion(version)) {
        return nullptr;
    }
    auto* tray = new (std::nothrow) CZNSTray();
    if (tray == nullptr) {
        throw "newfail";
    }
    return tray;
}
