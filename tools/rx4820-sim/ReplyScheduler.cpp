/*
 * Keeps reports in a time-ordered map and lets one worker thread sleep until the earliest is due,
 * send it, and repeat. SendAt and the destructor wake the thread through changed_.
 */
#include "ReplyScheduler.h"

namespace rx4820sim {

// thread_ is declared last, so it starts only after send_, the mutex and the map exist.
ReplyScheduler::ReplyScheduler(Send send) : send_(std::move(send)), thread_([this] { Loop(); }) {}

ReplyScheduler::~ReplyScheduler() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }
    // The join waits outside the lock, because Loop needs the lock to see stopping_.
    thread_.join();
}

void ReplyScheduler::SendAt(Clock::time_point due, std::vector<uint8_t> report) {
    std::lock_guard<std::mutex> lock(mutex_);
    due_.emplace(due, std::move(report));
    changed_.notify_all();
}

void ReplyScheduler::Cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    due_.clear();
}

void ReplyScheduler::Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        if (due_.empty()) {
            changed_.wait(lock);
            continue;
        }
        const Clock::time_point next = due_.begin()->first;
        if (Clock::now() < next) {
            changed_.wait_until(lock, next);
            continue;
        }
        std::vector<uint8_t> report = std::move(due_.begin()->second);
        due_.erase(due_.begin());
        // Sends without the lock, so a send that takes another lock or schedules again cannot
        // deadlock against SendAt.
        lock.unlock();
        send_(report);
        lock.lock();
    }
}

}  // namespace rx4820sim
