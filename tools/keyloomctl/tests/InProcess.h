// keyloomctl's commands run on a thread of the test's process, where the platform's test
// interfaces (injected input, the simulated notification area) reach them.
#pragma once

#include "Commands.h"

#include <future>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace keyloomctl_test {

// An output stream several threads may read while the command writes.
class SharedText : public std::stringbuf {
public:
    std::string Text() {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        return str();
    }

protected:
    int sync() override { return 0; }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        return std::stringbuf::xsputn(s, n);
    }
    int_type overflow(int_type c) override {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        return std::stringbuf::overflow(c);
    }

private:
    // Recursive: the base class's xsputn calls overflow.
    std::recursive_mutex mutex_;
};

class InProcessRun {
public:
    // Starts the command on its own thread; standard input is a pipe the test writes to.
    explicit InProcessRun(std::vector<std::string> args);
    // Stops a command still running (its stop descriptor) and joins it.
    ~InProcessRun();
    InProcessRun(const InProcessRun&) = delete;
    InProcessRun& operator=(const InProcessRun&) = delete;

    void Write(const std::string& text);
    void CloseInput();
    void Stop();
    // Waits until the output holds text, up to timeoutMs.
    bool WaitForOutput(const std::string& text, int timeoutMs);
    // The exit code, or -1 when the command did not end within timeoutMs.
    int Finish(int timeoutMs = 30000);

    std::string Out() { return outText_.Text(); }
    std::string Err() { return errText_.Text(); }

private:
    SharedText outText_;
    SharedText errText_;
    std::ostream out_{&outText_};
    std::ostream err_{&errText_};
    int input_[2] = {-1, -1};
    int stop_[2] = {-1, -1};
    std::future<int> result_;
};

// Runs to the end with empty standard input.
struct InProcessResult {
    int exitCode;
    std::string out;
    std::string err;
};
InProcessResult RunInProcess(const std::vector<std::string>& args);

}  // namespace keyloomctl_test
