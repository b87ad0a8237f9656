// A thread that owns a queue and hands every message it gets to the test.
#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class ListenerThread {
public:
    ListenerThread() {
        thread_ = std::thread([this] {
            MSG msg;
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                id_ = GetCurrentThreadId();
            }
            changed_.notify_all();
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                received_.push_back(msg);
                changed_.notify_all();
            }
        });
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return id_ != 0; });
    }

    ~ListenerThread() {
        PostThreadMessageW(id_, WM_QUIT, 0, 0);
        thread_.join();
    }

    ListenerThread(const ListenerThread&) = delete;
    ListenerThread& operator=(const ListenerThread&) = delete;

    DWORD id() const { return id_; }

    std::vector<MSG> WaitFor(size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10),
                          [&] { return received_.size() >= count; });
        return received_;
    }

private:
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    DWORD id_ = 0;
    std::vector<MSG> received_;
};
