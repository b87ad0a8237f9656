// Base for an object that owns one worker thread: the derived class supplies the body, the
// base starts it and stops it cooperatively, terminating it only as a last resort.
#pragma once

#include <windows.h>

#include <atomic>

class CThread {
public:
    CThread();
    // Closes the handle but does not stop the thread: a derived class calls Stop in its own
    // destructor, before it releases anything its body uses.
    virtual ~CThread();

    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // True when a thread runs afterwards (a running object starts no second one).
    bool Start();
    // Asks the body to end, waits 2000 ms, then terminates it with exit code 254. True when
    // the thread is gone, or was never there. When the termination fails (a body busy where
    // it cannot be ended), returns false, but only once the body has returned: the caller
    // frees what the body uses next.
    bool Stop();

protected:
    // The thread body; its result becomes the exit code. It must return soon after
    // stopRequested becomes true, and only then.
    virtual unsigned Run() = 0;
    // Called by Stop after setting the flag and before waiting, to wake the body.
    virtual void OnStopRequest();

    // Whoever takes the handle out (Stop, or a body that ended by itself) closes it, so a
    // stop racing a natural end closes it exactly once.
    std::atomic<HANDLE> handle;
    unsigned threadId;
    // Written by the stopping thread, polled by the body once per pass.
    std::atomic<bool> stopRequested;

private:
    static unsigned __stdcall ThreadEntry(void* p);
};
