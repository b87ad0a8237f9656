// Internal: waitable kernel objects (threads, events) and the process's handle table.
#pragma once

#include <windows.h>

#include <memory>

namespace platform::detail {

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // True once signalled within the time (INFINITE waits for ever). Auto-reset objects
    // consume the signal.
    virtual bool Wait(DWORD milliseconds) = 0;
};

// Each open handle names one object; several handles may name the same one. A handle that
// was never opened or is already closed is refused, never dereferenced.
HANDLE OpenHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> LookUpHandle(HANDLE handle);
bool CloseOpenHandle(HANDLE handle);

template <typename T>
std::shared_ptr<T> LookUpHandleAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(LookUpHandle(handle));
}

}  // namespace platform::detail
