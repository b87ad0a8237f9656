// A host thread as the plug-in expects one: it pumps its message queue, so low-level hooks
// it installs are served, and runs the calls the test hands it.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class HostThread {
public:
    HostThread();
    // Ends the pump (its hooks go with the thread) and joins.
    ~HostThread();

    HostThread(const HostThread&) = delete;
    HostThread& operator=(const HostThread&) = delete;

    // Runs the call on the host thread and waits until it has returned.
    void Call(std::function<void()> call);
    // Hands the call to the host thread without waiting for it.
    void Post(std::function<void()> call);

private:
    void Pump();
    void RunQueuedCalls();

    std::mutex mutex;
    std::deque<std::function<void()>> calls;
    DWORD threadId = 0;
    std::thread thread;
};
