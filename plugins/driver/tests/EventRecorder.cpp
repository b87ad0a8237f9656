/*
 * Callback runs on the device's worker thread, appends each event under the mutex and wakes any
 * waiter; WaitFor and Events read the same list under that mutex.
 */
#include "EventRecorder.h"

#include <algorithm>

namespace driver_test {

void EventRecorder::Listen(JQOperations& device) {
    device.SetEventCallback(&EventRecorder::Callback, this);
}

void EventRecorder::Callback(void* context, uint32_t code, int32_t value) {
    auto* self = static_cast<EventRecorder*>(context);
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->events_.push_back({code, value});
    self->arrived_.notify_all();
}

bool EventRecorder::WaitFor(const DeviceEvent& expected) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is checked before the first wait, so an event that arrived earlier counts at
    // once.
    return arrived_.wait_for(lock, std::chrono::seconds(10), [&] {
        return std::find(events_.begin(), events_.end(), expected) != events_.end();
    });
}

std::vector<DeviceEvent> EventRecorder::Events() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

}  // namespace driver_test
