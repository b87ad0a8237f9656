// A stop request is one byte in a pipe: writing is all a signal handler may safely do.
#include "platform/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform {
namespace {

// The one process-wide place the handler finds the pipe.
std::atomic<int> requestPipe{-1};

void RequestStop(int) {
    const int saved = errno;
    const char byte = 1;
    // Non-blocking: a full pipe already says "stop".
    [[maybe_unused]] const ssize_t written = write(requestPipe.load(), &byte, 1);
    errno = saved;
}

}  // namespace

StopSignals::StopSignals() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    int expected = -1;
    if (!requestPipe.compare_exchange_strong(expected, ends[1])) {
        close(ends[0]);
        close(ends[1]);
        return;
    }
    read_ = ends[0];
    write_ = ends[1];
    struct sigaction action {};
    action.sa_handler = &RequestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        // One ignored at the start stays ignored: nohup, or a job started in the background.
        sigaction(kSignals[i], nullptr, &previous_[i]);
        if (previous_[i].sa_handler != SIG_IGN) {
            sigaction(kSignals[i], &action, nullptr);
        }
    }
}

StopSignals::~StopSignals() {
    if (read_ < 0) {
        return;
    }
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], &previous_[i], nullptr);
    }
    requestPipe.store(-1);
    close(read_);
    close(write_);
}

}  // namespace platform
