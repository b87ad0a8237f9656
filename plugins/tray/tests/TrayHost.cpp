#include "TrayHost.h"

#include <gtest/gtest.h>
#include <platform/testing/tray.h>

#include "PluginLibrary.h"

namespace {

platform::testing::MessageThread::Hooks HostHooks() {
    platform::testing::MessageThread::Hooks hooks;
    // A menu left open (by a test that stopped midway) holds the thread in the menu's loop
    // on Windows, where a thread message such as WM_QUIT would be lost.
    hooks.beforeStop = [] { platform::testing::DismissPopupMenu(); };
    return hooks;
}

}  // namespace

TrayHost::TrayHost() : MessageThread(HostHooks()) {
    // Loaded once per process and never unloaded: the window class the library registers
    // points into it.
    static const auto* library = new plugin_testing::PluginLibrary(TRAY_LIBRARY_PATH);
    if (!library->IsLoaded()) {
        ADD_FAILURE() << "cannot load " << TRAY_LIBRARY_PATH << ": " << library->Error();
        return;
    }
    register_ = library->Export<ZNSTrayRegisterFunction>("ZNSTrayRegister");
    EXPECT_NE(register_, nullptr) << "ZNSTrayRegister is not exported";
}
