// An unnamed Win32 event, closed with its owner.
#pragma once

#include <windows.h>

class EventHandle {
public:
    // Null handle when the system has none to give; waits on it then fail.
    EventHandle(bool manualReset, bool signalled)
        : handle_(CreateEventW(nullptr, manualReset ? TRUE : FALSE, signalled ? TRUE : FALSE,
                               nullptr)) {}
    ~EventHandle() {
        if (handle_ != nullptr) {
            CloseHandle(handle_);
        }
    }

    EventHandle(const EventHandle&) = delete;
    EventHandle& operator=(const EventHandle&) = delete;

    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};
