// Sends input reports at set times from a thread of its own, as a mouse answering a
// little later than it was asked.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace rx4820sim {

class ReplyScheduler {
public:
    using Clock = std::chrono::steady_clock;
    using Send = std::function<void(const std::vector<uint8_t>&)>;

    // send is called on the scheduler's thread, one report at a time, in due order.
    explicit ReplyScheduler(Send send);
    // Drops what is still due.
    ~ReplyScheduler();

    ReplyScheduler(const ReplyScheduler&) = delete;
    ReplyScheduler& operator=(const ReplyScheduler&) = delete;

    void SendAt(Clock::time_point due, std::vector<uint8_t> report);
    // Forgets everything still due.
    void Cancel();

private:
    void Loop();

    Send send_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Reports due at the same time keep the order they were scheduled in.
    std::multimap<Clock::time_point, std::vector<uint8_t>> due_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace rx4820sim
