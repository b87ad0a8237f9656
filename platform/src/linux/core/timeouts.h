// Internal: Win32 millisecond time-outs as standard deadlines.
#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform::detail {

// Waits on cv until ready() holds or the time-out passes; INFINITE waits for ever.
template <typename Predicate>
bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, DWORD milliseconds,
             Predicate ready) {
    if (milliseconds == INFINITE) {
        cv.wait(lock, ready);
        return true;
    }
    return cv.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
}

// Milliseconds since an arbitrary start, wrapping as Windows' tick count does.
DWORD TickCount();

}  // namespace platform::detail
