// Internal: the windows of this process and the threads they belong to.
#pragma once

#include <windows.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "opaque_handles.h"

namespace platform::detail {

struct WindowRecord {
    HWND handle = nullptr;
    DWORD ownerThread = 0;
    WNDPROC procedure = nullptr;
    std::wstring className;  // as registered
    HINSTANCE classInstance = nullptr;
    std::wstring title;
    DWORD style = 0;
    DWORD exStyle = 0;
};

class WindowTable {
public:
    HWND Add(WindowRecord record);
    // False when the window is unknown (already gone).
    bool Remove(HWND window);
    std::optional<WindowRecord> Find(HWND window) const;
    std::vector<HWND> WindowsOfThread(DWORD threadId) const;
    bool AnyOfClass(std::wstring_view className, HINSTANCE instance) const;

private:
    mutable std::mutex mutex_;
    std::map<HWND, WindowRecord> windows_;
    OpaqueHandles<HWND> handles_{0x10000000};
};

}  // namespace platform::detail
