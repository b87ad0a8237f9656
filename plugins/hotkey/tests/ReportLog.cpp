/*
 * Gathers the codes one callback reports, behind a mutex, so that test threads can wait on a
 * condition variable, with a time limit, until enough codes have come in.
 */
#include "ReportLog.h"

#include <chrono>

namespace {
// Reports come every 100 ms; this only bounds a test that would otherwise hang.
constexpr std::chrono::seconds kPatience{10};
}  // namespace

// The cast keeps the bit pattern, so codes with the top bit set compare equal to unsigned flag
// constants.
void ReportLog::Add(int32_t code) {
    {
        std::lock_guard<std::mutex> guard(mutex);
        codes.push_back(static_cast<uint32_t>(code));
    }
    // Waiters are notified after the lock is dropped, so a woken waiter can take the mutex at
    // once.
    arrived.notify_all();
}

void ReportLog::Clear() {
    std::lock_guard<std::mutex> guard(mutex);
    codes.clear();
}

bool ReportLog::WaitForCount(size_t count) const {
    std::unique_lock<std::mutex> guard(mutex);
    // The predicate covers codes that arrived before the call and spurious wakeups.
    return arrived.wait_for(guard, kPatience, [&] { return codes.size() >= count; });
}

std::vector<uint32_t> ReportLog::Codes() const {
    std::lock_guard<std::mutex> guard(mutex);
    return codes;
}

size_t ReportLog::Count() const {
    std::lock_guard<std::mutex> guard(mutex);
    return codes.size();
}
