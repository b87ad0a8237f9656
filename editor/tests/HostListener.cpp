#include "HostListener.h"

#include <chrono>

#include "ProcessWide.h"

namespace {
const UINT kMarker = WM_APP + 7;
const auto kPatience = std::chrono::seconds(10);
}  // namespace

HostListener::HostListener() : thread(&HostListener::run, this) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait_for(lock, kPatience, [this] { return ready; });
}

HostListener::~HostListener() {
    PostThreadMessageW(id, WM_QUIT, 0, 0);
    thread.join();
}

int HostListener::notificationsSoFar() {
    std::unique_lock<std::mutex> lock(mutex);
    const WPARAM marker = ++markersPosted;
    if (!PostThreadMessageW(id, kMarker, marker, 0)) {
        return -1;
    }
    if (!changed.wait_for(lock, kPatience, [&] { return markersSeen >= marker; })) {
        return -1;
    }
    return notifications;
}

bool HostListener::waitForNotifications(int count) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [&] { return notifications >= count; });
}

void HostListener::run() {
    MSG message{};
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists from here on
    {
        std::lock_guard<std::mutex> lock(mutex);
        id = GetCurrentThreadId();
        ready = true;
    }
    changed.notify_all();
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        std::lock_guard<std::mutex> lock(mutex);
        if (message.message == hostNotifyMessage && message.wParam == 4 && message.lParam == 0) {
            ++notifications;
        } else if (message.message == kMarker) {
            markersSeen = message.wParam;
        }
        changed.notify_all();
    }
}
