// Internal: learns of every module the process maps from now on, through the loader's
// notification (LdrRegisterDllNotification).
#pragma once

#include <windows.h>

#include <string>

namespace platform::windows {

class LoadedModuleWatch {
public:
    // Called under the loader's lock, once the module is mapped and its imports bound: it
    // must not load libraries or wait for other threads.
    using Handler = void (*)(HMODULE module, const std::wstring& path);

    explicit LoadedModuleWatch(Handler handler);
    ~LoadedModuleWatch();

    LoadedModuleWatch(const LoadedModuleWatch&) = delete;
    LoadedModuleWatch& operator=(const LoadedModuleWatch&) = delete;

    // False when the loader offers no notification.
    bool IsWatching() const { return cookie_ != nullptr; }

private:
    Handler handler_;
    void* cookie_ = nullptr;
};

}  // namespace platform::windows
