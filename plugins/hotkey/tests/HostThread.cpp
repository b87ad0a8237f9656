#include "HostThread.h"

#include <future>
#include <stdexcept>

namespace {
// Wakes the pump; the calls themselves wait in the queue of the object.
constexpr UINT kCallsQueued = WM_APP + 1;
}  // namespace

HostThread::HostThread() {
    std::promise<DWORD> started;
    std::future<DWORD> startedId = started.get_future();
    thread = std::thread([this, &started] {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // creates the queue
        started.set_value(GetCurrentThreadId());
        Pump();
    });
    threadId = startedId.get();
}

HostThread::~HostThread() {
    Post([] { PostQuitMessage(0); });
    thread.join();
}

void HostThread::Call(std::function<void()> call) {
    std::packaged_task<void()> task(std::move(call));
    std::future<void> done = task.get_future();
    Post([&task] { task(); });
    done.get();
}

void HostThread::Post(std::function<void()> call) {
    {
        std::lock_guard<std::mutex> guard(mutex);
        calls.push_back(std::move(call));
    }
    if (!PostThreadMessageW(threadId, kCallsQueued, 0, 0)) {
        throw std::runtime_error("the host thread has no message queue");
    }
}

void HostThread::Pump() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == kCallsQueued) {
            RunQueuedCalls();
        }
    }
}

void HostThread::RunQueuedCalls() {
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard<std::mutex> guard(mutex);
            if (calls.empty()) {
                return;
            }
            call = std::move(calls.front());
            calls.pop_front();
        }
        call();
    }
}
