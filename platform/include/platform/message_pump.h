// Serving this thread's queue from a foreign event loop (Qt): watch the descriptor for
// readability, then call ServePendingHooks. Thread messages stay queued for PeekMessageW.
#pragma once

namespace platform {

// Creates the calling thread's queue if needed; the descriptor lives as long as the thread.
// Readable while a post, a hook call or a watched descriptor of this thread waits.
int MessageQueueDescriptor();

// Runs the hook procedures waiting for this thread, serves the descriptors the layer watches
// on it (a bus connection, say), and clears the descriptor's readiness.
void ServePendingHooks();

}  // namespace platform
