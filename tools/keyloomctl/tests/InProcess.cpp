/*
 * Runs keyloomctl's entry point on an async thread of the test process with two pipes. The first
 * is standard input, which Write feeds and CloseInput ends. The second is a stop pipe whose write
 * end Stop closes. Output collects in in-memory streams that the test polls with WaitForOutput.
 * Finish waits for the exit code, and the destructor stops the command, waits for it and closes
 * every descriptor still open.
 */
#include "InProcess.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace keyloomctl_test {

InProcessRun::InProcessRun(std::vector<std::string> args) {
    if (pipe2(input_, O_CLOEXEC) != 0 || pipe2(stop_, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe");
    }
    result_ = std::async(std::launch::async, [this, args = std::move(args)] {
        const keyloomctl::Io io{out_, err_, input_[0], stop_[0]};
        return keyloomctl::RunKeyloomctl(args, io);
    });
}

// Stop comes first: a command waiting for its stop descriptor to close would otherwise keep the
// wait below from returning.
InProcessRun::~InProcessRun() {
    Stop();
    if (result_.valid()) {
        result_.wait();
    }
    for (int fd : {input_[0], input_[1], stop_[0], stop_[1]}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void InProcessRun::Write(const std::string& text) {
    [[maybe_unused]] const ssize_t n = write(input_[1], text.data(), text.size());
}

void InProcessRun::CloseInput() {
    if (input_[1] >= 0) {
        close(input_[1]);
        input_[1] = -1;
    }
}

void InProcessRun::Stop() {
    if (stop_[1] >= 0) {
        close(stop_[1]);
        stop_[1] = -1;
    }
}

bool InProcessRun::WaitForOutput(const std::string& text, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Out().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

int InProcessRun::Finish(int timeoutMs) {
    // On timeout the future stays valid, so the destructor still waits for the thread.
    if (result_.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) {
        return -1;
    }
    return result_.get();
}

InProcessResult RunInProcess(const std::vector<std::string>& args) {
    InProcessRun run(args);
    run.CloseInput();
    const int code = run.Finish();
    return {code, run.Out(), run.Err()};
}

}  // namespace keyloomctl_test
