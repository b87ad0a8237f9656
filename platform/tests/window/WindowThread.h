// A thread that owns windows and pumps their messages, as a program's GUI thread does.
#pragma once

#include <windows.h>

#include <functional>
#include <thread>

class WindowThread {
public:
    WindowThread();
    ~WindowThread();  // ends the pump and the thread

    WindowThread(const WindowThread&) = delete;
    WindowThread& operator=(const WindowThread&) = delete;

    // Runs work on the thread between two messages and waits for it; everything posted to
    // the thread before has been dispatched by the time it returns.
    void Run(const std::function<void()>& work);
    DWORD ThreadId() const { return threadId_; }
    // Ends the thread now, with whatever windows it still owns.
    void Stop();

private:
    DWORD threadId_ = 0;
    std::thread thread_;
};
