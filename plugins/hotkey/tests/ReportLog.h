// The key codes one callback has received, in order, with a bounded wait for more.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class ReportLog {
public:
    void Add(int32_t code);
    void Clear();
    // Waits until at least count codes have arrived; false after a generous time-out.
    bool WaitForCount(size_t count) const;
    std::vector<uint32_t> Codes() const;
    size_t Count() const;

private:
    mutable std::mutex mutex;
    mutable std::condition_variable arrived;
    std::vector<uint32_t> codes;
};
