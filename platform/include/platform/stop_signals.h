// The signals that ask a program to end (SIGINT, SIGTERM, SIGHUP) as a descriptor that
// becomes readable, so the program ends in its own time and releases what it holds, instead
// of being cut off wherever it was (Linux).
#pragma once

#include <signal.h>

#include <iterator>

namespace platform {

class StopSignals {
public:
    // Catches the signals for as long as this object lives, except those ignored already
    // (nohup). Signals are process-wide: one object at a time.
    StopSignals();
    // Puts back the handlers that were there before.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Readable from the first request on, and nothing drains it; -1 when the signals could
    // not be caught (they then end the process as before).
    int fd() const { return read_; }

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    int read_ = -1;
    int write_ = -1;
    struct sigaction previous_[std::size(kSignals)] = {};
};

}  // namespace platform
