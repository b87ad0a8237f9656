// A host thread for the editor's notifications: it owns a real message queue and counts the
// change notifications (the registered message, wParam 4) that reach it.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <thread>

class HostListener {
public:
    HostListener();
    ~HostListener();
    HostListener(const HostListener&) = delete;
    HostListener& operator=(const HostListener&) = delete;

    DWORD threadId() const { return id; }

    // The notifications received so far, counting every one posted from this process before
    // the call: a marker posted behind them is waited for (up to 10 s, then -1).
    int notificationsSoFar();

    // Waits (up to 20 s) until at least count notifications arrived, from any process.
    bool waitForNotifications(int count);

private:
    void run();

    std::mutex mutex;
    std::condition_variable changed;
    DWORD id = 0;
    bool ready = false;
    int notifications = 0;
    WPARAM markersSeen = 0;
    WPARAM markersPosted = 0;
    std::thread thread;
};
