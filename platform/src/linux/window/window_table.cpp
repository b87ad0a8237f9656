#include "window_table.h"

#include "../core/letter_case.h"

namespace platform::detail {

HWND WindowTable::Add(WindowRecord record) {
    record.handle = handles_.Next();
    std::lock_guard<std::mutex> lock(mutex_);
    const HWND handle = record.handle;
    windows_.emplace(handle, std::move(record));
    return handle;
}

bool WindowTable::Remove(HWND window) {
    std::lock_guard<std::mutex> lock(mutex_);
    return windows_.erase(window) != 0;
}

std::optional<WindowRecord> WindowTable::Find(HWND window) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = windows_.find(window);
    if (found == windows_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::vector<HWND> WindowTable::WindowsOfThread(DWORD threadId) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<HWND> owned;
    for (const auto& [handle, record] : windows_) {
        if (record.ownerThread == threadId) {
            owned.push_back(handle);
        }
    }
    return owned;
}

bool WindowTable::AnyOfClass(std::wstring_view className, HINSTANCE instance) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& entry : windows_) {
        const WindowRecord& record = entry.second;
        if (record.classInstance == instance && EqualIgnoringCase(record.className, className)) {
            return true;
        }
    }
    return false;
}

}  // namespace platform::detail
