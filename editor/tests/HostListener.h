// A host thread for the editor's notifications: it owns a real message queue and counts the
// change notifications (the registered message, wParam 4) that reach it.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <mutex>

#include "platform/testing/message_thread.h"

class HostListener {
public:
    HostListener();
    HostListener(const HostListener&) = delete;
    HostListener& operator=(const HostListener&) = delete;

    DWORD threadId() const { return thread.ThreadId(); }

    // The notifications received so far, counting every one posted from this process before
    // the call (up to 30 s, then -1).
    int notificationsSoFar();

    // Waits (up to 20 s) until at least count notifications arrived, from any process.
    bool waitForNotifications(int count);

private:
    void count(const MSG& message);

    std::mutex mutex;
    std::condition_variable changed;
    int notifications = 0;
    platform::testing::MessageThread thread;  // last: it ends before what it counts into
};
