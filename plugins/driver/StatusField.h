// One status value of the mouse with its change flag: written by the HID reader thread,
// delivered and cleared by the worker thread.
#pragma once

#include <atomic>

class StatusField {
public:
    explicit StatusField(int initial) : value_(initial) {}

    // Stores value and flags the change when it differs from the current one.
    void Update(int value) {
        if (value_.load() != value) {
            value_.store(value);
            changed_.store(true);
        }
    }
    int Value() const { return value_.load(); }
    // Clears the flag; true when it was set. Read Value afterwards: a change racing with
    // this sets the flag again, so no change is ever lost.
    bool TakeChange() { return changed_.exchange(false); }

private:
    std::atomic<int> value_;
    std::atomic<bool> changed_{false};
};
