// Events and critical sections.
#include <windows.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "kernel_objects.h"
#include "timeouts.h"
#include "process_lifetime.h"

namespace platform::detail {
namespace {

// A signalled flag with a condition variable, where manualReset_ decides whether a successful wait
// clears the flag.
class EventObject : public KernelObject {
public:
    EventObject(bool manualReset, bool signalled)
        : manualReset_(manualReset), signalled_(signalled) {}

    bool Wait(DWORD milliseconds) override {
        std::unique_lock<std::mutex> lock(mutex_);
        // Returns false when the time-out passes with the event still unsignalled.
        if (!WaitFor(changed_, lock, milliseconds, [this] { return signalled_; })) {
            return false;
        }
        if (!manualReset_) {
            // An auto-reset event is used up by the waiter it releases, so later waiters block
            // until the next Set.
            signalled_ = false;
        }
        return true;
    }

    void Set() {
        std::lock_guard<std::mutex> lock(mutex_);
        signalled_ = true;
        // An auto-reset event releases one waiter; the rest stay blocked.
        if (manualReset_) {
            changed_.notify_all();
        } else {
            changed_.notify_one();
        }
    }

    void Reset() {
        std::lock_guard<std::mutex> lock(mutex_);
        // Clears the flag and wakes nobody; waiters keep blocking.
        signalled_ = false;
    }

private:
    const bool manualReset_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_;
};

// Named events of this process: a name stays taken while any handle to it is open.
struct EventNamespace {
    std::mutex mutex;
    // Weak pointers let a name free up once its last handle closes; the expired slot stays in the
    // map until the name is used again.
    std::map<std::wstring, std::weak_ptr<EventObject>> named;
};

EventNamespace& Names() {
    return ProcessLifetime<EventNamespace>();
}

}  // namespace
}  // namespace platform::detail

using platform::detail::EventObject;

extern "C" HANDLE CreateEventW(LPSECURITY_ATTRIBUTES /*attributes*/, BOOL manualReset,
                               BOOL initialState, LPCWSTR name) {
    // Unnamed events are never shared: each call makes a new one.
    if (name == nullptr || *name == L'\0') {
        SetLastError(ERROR_SUCCESS);
        return platform::detail::OpenHandle(
            std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE));
    }
    auto& names = platform::detail::Names();
    std::lock_guard<std::mutex> lock(names.mutex);
    // operator[] adds an empty slot for a new name, which the lock below then fills.
    std::weak_ptr<EventObject>& slot = names.named[name];
    std::shared_ptr<EventObject> event = slot.lock();
    if (event) {
        // The existing event is returned as it is; the manualReset and initialState arguments of
        // this call are ignored.
        SetLastError(ERROR_ALREADY_EXISTS);
    } else {
        event = std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE);
        slot = event;
        SetLastError(ERROR_SUCCESS);
    }
    return platform::detail::OpenHandle(event);
}

extern "C" BOOL SetEvent(HANDLE handle) {
    // Null when the handle does not resolve to an event.
    auto event = platform::detail::LookUpHandleAs<EventObject>(handle);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    event->Set();
    return TRUE;
}

extern "C" BOOL ResetEvent(HANDLE handle) {
    auto event = platform::detail::LookUpHandleAs<EventObject>(handle);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    event->Reset();
    return TRUE;
}

extern "C" void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Recursive, so the owning thread can enter again and must leave once for each entry.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&section->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

extern "C" void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    pthread_mutex_destroy(&section->mutex);
}

extern "C" void EnterCriticalSection(LPCRITICAL_SECTION section) {
    pthread_mutex_lock(&section->mutex);
}

extern "C" void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    pthread_mutex_unlock(&section->mutex);
}
