// Serving this thread's queue from a foreign event loop (Qt): watch the descriptor for
// readability, then call ServePendingHooks. Thread messages stay queued for PeekMessageW.
#pragma once

namespace platform {

// Creates the calling thread's queue if needed; the descriptor lives as long as the thread.
int MessageQueueDescriptor();

// Runs the hook procedures waiting for this thread and clears the descriptor's readiness.
void ServePendingHooks();

}  // namespace platform
