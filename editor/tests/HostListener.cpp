/*
 * Counts host change notifications on its own message thread, while test threads read the count or
 * wait for it; a single mutex and condition variable guard the counter between the two sides.
 */
#include "HostListener.h"

#include <chrono>

#include "ProcessWide.h"

HostListener::HostListener()
    : thread([this] {
          platform::testing::MessageThread::Hooks hooks;
          hooks.onMessage = [this](const MSG& message) { count(message); };
          return hooks;
      }()) {}

int HostListener::notificationsSoFar() {
    // Run returns once everything posted to the thread before it has been handled.
    if (!thread.Run([] {})) {
        // A failed Run yields -1, a value no real count can take.
        return -1;
    }
    std::lock_guard<std::mutex> lock(mutex);
    return notifications;
}

bool HostListener::waitForNotifications(int count) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [&] { return notifications >= count; });
}

void HostListener::count(const MSG& message) {
    // Any other message, or this one with other parameters, leaves the count alone.
    if (message.message == hostNotifyMessage && message.wParam == 4 && message.lParam == 0) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++notifications;
        }
        changed.notify_all();
    }
}
