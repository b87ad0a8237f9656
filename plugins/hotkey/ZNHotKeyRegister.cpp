// The library's one export.
#include <cstdint>

#include "CZNHotKey.h"
#include "InterfaceVersion.h"
#include "NewPluginObject.h"
#include "PluginExport.h"

PLUGIN_EXPORT ZNHotKey* ZNHotKeyRegister(uint32_t version) {
    if (!plugin::IsSupportedInterfaceVersion(version)) {
        return nullptr;
    }
    auto* hotKey = plugin::NewPluginObject<CZNHotKey>();
    // Without a worker the object still matches keys; it just never reports.
    hotKey->Start();
    return hotKey;
}
