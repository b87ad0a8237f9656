#include <new>

#include "CZNFile.h"
#include "InterfaceVersion.h"
#include "PluginExport.h"

PLUGIN_EXPORT ZNFile* ZNFileRegister(uint32_t version) {
    if (!plugin::IsSupportedInterfaceVersion(version)) {
        return nullptr;
    }
    ZNFile* store = new (std::nothrow) CZNFile();
    if (store == nullptr) {
        throw "newfail";
    }
    return store;
}
