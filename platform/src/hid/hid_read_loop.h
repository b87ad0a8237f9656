// Internal: the reader's loop over a device of the system, apart from hidapi so that a test
// can hand it the results a read may have.
#pragma once

#include <atomic>
#include <cerrno>

namespace platform::hid {

// One read as hidapi ends it: the report's length (0: none within the poll time, negative:
// failed) and errno as it stood right after the call.
struct ReadAttempt {
    int length;
    int error;
};

// Reads until a report arrives (its length), CancelRead was called or the device is gone
// (-1 for both). readOnce performs one bounded read.
template <typename ReadOnce>
long ReadUntilReport(ReadOnce&& readOnce, const std::atomic<bool>& cancelled) {
    while (!cancelled.load()) {
        const ReadAttempt attempt = readOnce();
        if (attempt.length > 0) {
            return attempt.length;
        }
        // A signal that interrupts the wait leaves the device as it was: read again.
        if (attempt.length < 0 && attempt.error != EINTR) {
            return -1;  // the device is gone
        }
    }
    return -1;
}

}  // namespace platform::hid
