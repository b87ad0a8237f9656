// Internal: the hook chains' side of the queue life cycle.
#pragma once

#include <windows.h>

namespace platform::detail {

// A thread's hooks end with its queue, as they do with the thread on Windows.
void RemoveHooksOfThread(DWORD threadId);

}  // namespace platform::detail
