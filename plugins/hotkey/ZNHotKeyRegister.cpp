// The library's one export.
#include <cstdint>
#include <new>

#include "CZNHotKey.h"
#include "InterfaceVersion.h"
#include "PluginExport.h"

PLUGIN_EXPORT ZNHotKey* ZNHotKeyRegister(uint32_t version) {
    if (!plugin::IsSupportedInterfaceVersion(version)) {
        return nullptr;
    }
    auto* hotKey = new (std::nothrow) CZNHotKey();
    if (hotKey == nullptr) {
        throw "newfail";
    }
    // Without a worker the object still matches keys; it just never reports.
    hotKey->Start();
    return hotKey;
}
