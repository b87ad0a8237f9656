#include "HotKeyLibrary.h"

namespace {
using RegisterExport = ZNHotKey* (*)(uint32_t);
}  // namespace

HotKeyLibrary::HotKeyLibrary() : library(HOTKEY_LIBRARY_PATH) {}

ZNHotKey* HotKeyLibrary::Register(uint32_t version) const {
    auto registerExport = library.Export<RegisterExport>("ZNHotKeyRegister");
    return registerExport == nullptr ? nullptr : registerExport(version);
}

void HotKeyLibrary::Unload() {
    library.Unload();
}

bool HotKeyLibrary::IsMapped() {
    return plugin_testing::PluginLibrary::IsMapped(HOTKEY_LIBRARY_PATH);
}
