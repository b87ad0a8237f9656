// Internal: the per-thread message queues of this process, for the other areas of the
// platform layer (windows, shell, hooks). Not part of the Win32 surface.
#pragma once

#include <windows.h>

#include <functional>

namespace platform::detail {

// Creates the calling thread's queue if it has none (idempotent).
void EnsureCurrentThreadQueue();

enum class LocalPost { Posted, NoQueue, Full };

// Appends msg to the queue of a thread of this process; Full when that queue already holds
// its limit of posted messages.
LocalPost PostToLocalThread(DWORD threadId, const MSG& msg);

// Posts WM_QUIT to the calling thread's queue, even a full one.
void PostQuitToCurrentThread(const MSG& quit);

// Runs task on thread threadId inside its message pump (GetMessageW, PeekMessageW or
// ServePendingHooks) and waits for it; runs it at once when threadId is the caller. False
// when the thread has no queue or did not pump within timeoutMs (the task is then dropped
// unrun).
bool RunOnThread(DWORD threadId, const std::function<void()>& task, DWORD timeoutMs);

}  // namespace platform::detail
