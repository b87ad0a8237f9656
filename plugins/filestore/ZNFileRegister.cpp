/*
 * Checks the host's interface version and returns a new CZNFile, or null for an unsupported
 * version.
 */
#include "CZNFile.h"
#include "InterfaceVersion.h"
#include "NewPluginObject.h"
#include "PluginExport.h"

PLUGIN_EXPORT ZNFile* ZNFileRegister(uint32_t version) {
    if (!plugin::IsSupportedInterfaceVersion(version)) {
        return nullptr;
    }
    return plugin::NewPluginObject<CZNFile>();
}
