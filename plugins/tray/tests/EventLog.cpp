/*
 * Keeps the reported events in one static log guarded by a mutex. Record appends an event and
 * wakes the waiters, while tests read copies or wait with a timeout. The reaction is copied under
 * the lock and run after the lock is released, so a reaction may call into the log again without
 * blocking on the mutex.
 */
#include "EventLog.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

struct Log {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<TrayEvent> events;
    std::function<void(const TrayEvent&)> reaction;
};

// The callback is a plain function, so what it records must live outside any object.
Log& TheLog() {
    static Log log;
    return log;
}

}  // namespace

int EventLog::Record(int code, const char* text) {
    Log& log = TheLog();
    // A null text is logged as "<null>", so tests can still compare it.
    const TrayEvent event{code, text != nullptr ? text : "<null>"};
    std::function<void(const TrayEvent&)> reaction;
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        log.events.push_back(event);
        reaction = log.reaction;
    }
    log.arrived.notify_all();
    if (reaction) {
        reaction(event);
    }
    return 0;
}

void EventLog::Clear() {
    std::lock_guard<std::mutex> lock(TheLog().mutex);
    TheLog().events.clear();
    TheLog().reaction = nullptr;
}

std::vector<TrayEvent> EventLog::Events() {
    std::lock_guard<std::mutex> lock(TheLog().mutex);
    return TheLog().events;
}

bool EventLog::WaitForEvents(size_t count) {
    Log& log = TheLog();
    std::unique_lock<std::mutex> lock(log.mutex);
    // Returns at once when enough events are already logged; the predicate also covers wakes
    // without a new event.
    return log.arrived.wait_for(lock, std::chrono::seconds(30),
                                [&] { return log.events.size() >= count; });
}

void EventLog::SetReaction(std::function<void(const TrayEvent&)> reaction) {
    std::lock_guard<std::mutex> lock(TheLog().mutex);
    TheLog().reaction = std::move(reaction);
}
