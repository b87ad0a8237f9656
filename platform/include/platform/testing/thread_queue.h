// Test interface: what a thread's message queue holds and where other processes reach it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace platform::testing {

// Posted messages a thread queue holds at most; a post beyond fails.
constexpr std::size_t kPostedMessageLimit = 10000;

// Datagrams one pump pass reads at most, so that a flood never stalls the pass.
constexpr int kDatagramsPerPumpPass = 256;

// Posted messages waiting in the calling thread's queue (making the queue if needed).
std::size_t PendingPostedMessages();

// The socket path other processes of this user send a thread's posts to; empty when this
// user has no private place for queues.
std::string ThreadQueuePath(DWORD threadId);

}  // namespace platform::testing
