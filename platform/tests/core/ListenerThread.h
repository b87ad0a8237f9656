// A thread that owns a queue and hands every message it gets to the test.
#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/testing/message_thread.h"

class ListenerThread {
public:
    DWORD id() const { return thread_.ThreadId(); }

    std::vector<MSG> WaitFor(size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10),
                          [&] { return received_.size() >= count; });
        return received_;
    }

private:
    platform::testing::MessageThread::Hooks Keep() {
        platform::testing::MessageThread::Hooks hooks;
        hooks.onMessage = [this](const MSG& msg) {
            std::lock_guard<std::mutex> lock(mutex_);
            received_.push_back(msg);
            changed_.notify_all();
        };
        return hooks;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<MSG> received_;
    platform::testing::MessageThread thread_{Keep()};  // last: stops before the rest goes
};
