// Internal: the window classes registered in this process.
#pragma once

#include <windows.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace platform::detail {

struct WindowClass {
    std::wstring name;
    HINSTANCE instance = nullptr;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    ATOM atom = 0;
};

class ClassRegistry {
public:
    // The class's atom; 0 when a class of that name and instance is already registered.
    ATOM Register(WindowClass windowClass);
    bool Unregister(std::wstring_view name, HINSTANCE instance);
    // A class of the instance, else of any instance, as CreateWindowExW looks them up.
    std::optional<WindowClass> Find(std::wstring_view name, HINSTANCE instance) const;

private:
    using Key = std::pair<std::wstring, HINSTANCE>;  // folded name and instance

    mutable std::mutex mutex_;
    std::map<Key, WindowClass> classes_;
    ATOM nextAtom_ = 0xC000;
};

}  // namespace platform::detail
