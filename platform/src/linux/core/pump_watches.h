// Registration: descriptors that a thread's message pump serves beside its messages, so
// that a connection an area keeps on a thread (a session-bus connection, say) is served on
// that thread, as its hooks and window procedures are: inside GetMessageW, PeekMessageW and
// ServePendingHooks. platform::MessageQueueDescriptor() becomes readable when a watched
// descriptor is ready or a watch's deadline has passed, so a foreign event loop watching it
// (Qt's) serves the watches too.
//
// Contract:
// - Every call acts on the calling thread's pump (creating its queue if needed). A watch is
//   served, updated and removed only on the thread that added it.
// - serve runs on that thread inside a pump call, never inside another serve of the same
//   watch (a pump call nested inside serve skips it). It must not block: hooks of other
//   threads wait for this pump. It must consume what made the descriptor ready, or change
//   its interest: readiness is level-triggered, and a descriptor left ready keeps the pump
//   (and a foreign loop) busy.
// - Watches may be added, updated and removed from inside any serve or prepare, their own
//   included; a watch removed during a pass is not called again, even if it was due.
// - The registrant owns the descriptor: it stays open until the watch is removed. A thread's
//   watches end with it (with its queue), without being called.
// - Callbacks must not throw.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace platform::detail {

using PumpClock = std::chrono::steady_clock;

// What a watch waits for.
struct PumpInterest {
    // epoll(7) bits: EPOLLIN, EPOLLOUT, EPOLLPRI (EPOLLRDHUP). 0 leaves the descriptor
    // unwatched for now (not even hang-up or error wakes the pump).
    std::uint32_t events = 0;
    // When set, the watch is served once this time has passed, whether the descriptor is
    // ready or not. A deadline is served once: it is cleared when serve runs for it.
    std::optional<PumpClock::time_point> deadline;
};

// Why serve runs; both can hold at once.
struct PumpReadiness {
    // The epoll bits the descriptor reported (EPOLLERR and EPOLLHUP included); 0 when only
    // the deadline passed.
    std::uint32_t events = 0;
    bool deadlinePassed = false;
};

using PumpServe = std::function<void(const PumpReadiness& readiness)>;

// Called on the watch's thread at the end of every pump pass (after the due watches were
// served, before the pump waits or returns); its answer replaces the watch's interest. The
// shape of libraries that say what to wait for before each wait (sd_bus_get_events and
// sd_bus_get_timeout).
using PumpPrepare = std::function<PumpInterest()>;

// Names a watch; 0 is never one.
using PumpWatchId = std::uint64_t;

// Watches descriptor on the calling thread's pump. descriptor -1 makes a timer-only watch
// (served at its deadlines). prepare may be empty. Returns 0, with errno set, when the
// descriptor cannot be watched (not pollable: EPERM; closed: EBADF; already watched on this
// thread: EEXIST) or serve is empty (EINVAL).
PumpWatchId AddPumpWatch(int descriptor, const PumpInterest& interest, PumpServe serve,
                         PumpPrepare prepare = {});

// Replaces a watch's interest at once, for changes made outside the pump (a library that
// queued output, a timer set from a host's call). False when id is not a watch of the
// calling thread.
bool UpdatePumpWatch(PumpWatchId id, const PumpInterest& interest);

// Ends a watch; its callbacks are not called again (one running now completes). False when
// id is not a watch of the calling thread.
bool RemovePumpWatch(PumpWatchId id);

}  // namespace platform::detail
