// One bounded turn of this thread's message pump, for commands that also watch descriptors:
// waits until the queue, one of the extra descriptors or the time-out, then serves the
// thread's hooks and hands every queued message to onMessage (window messages are
// dispatched to their window first).
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace keyloomctl {

// Creates the calling thread's message queue (so posts to its id arrive) and returns its id.
DWORD OwnMessageQueue();

// readable receives, per extra descriptor, whether it was readable (or closed).
void PumpOnce(const std::vector<int>& extraFds, int timeoutMs, std::vector<bool>* readable,
              const std::function<void(const MSG&)>& onMessage);

}  // namespace keyloomctl
