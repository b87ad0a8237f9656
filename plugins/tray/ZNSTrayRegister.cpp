// The library's one export.
#include "CZNSTray.h"
#include "InterfaceVersion.h"
#include "NewPluginObject.h"
#include "PluginExport.h"

PLUGIN_EXPORT ZNSTray* ZNSTrayRegister(InterfaceVersion version) {
    // Gives null for an unsupported version, so a host checks the result before any call.
    if (!plugin::IsSupportedInterfaceVersion(version)) {
        return nullptr;
    }
    return plugin::NewPluginObject<CZNSTray>();
}
