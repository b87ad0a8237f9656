// A thread that owns a message queue and pumps it, as a host's or a program's GUI thread
// does: hooks it installs are served on it, windows it creates get their messages there, and
// a test hands it work to run between two messages. For test programs only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace platform::testing {

class MessageThread {
public:
    struct Hooks {
        // Takes every message that is not the thread's own work, on the thread, in place of
        // TranslateMessage and DispatchMessageW.
        std::function<void(const MSG&)> onMessage;
        // Runs on the stopping thread before the quit is posted: ends whatever would keep
        // the pump from ever seeing it, such as an open popup menu's loop on Windows, where
        // a thread message is lost.
        std::function<void()> beforeStop;
    };

    // Returns once the thread's queue exists, so posts to ThreadId() reach it.
    explicit MessageThread(Hooks hooks = {});
    ~MessageThread();  // Stop()

    MessageThread(const MessageThread&) = delete;
    MessageThread& operator=(const MessageThread&) = delete;

    DWORD ThreadId() const { return threadId_; }

    // Runs work on the thread between two messages and waits for it to return. Everything
    // posted to the thread before the call has been handled by then. A thread that does not
    // run it within 30 s is a test failure; the result says whether it ran.
    bool Run(std::function<void()> work);

    // Run for work with a result; a value-initialised Result when the work did not run.
    template <typename Result>
    Result Call(const std::function<Result()>& work) {
        Result result{};
        Run([&] { result = work(); });
        return result;
    }

    // Hands work to the thread without waiting for it. False (and a test failure) when the
    // thread has no queue any more.
    bool Post(std::function<void()> work);

    // Ends the pump and joins the thread, with whatever it still owns. Idempotent.
    void Stop();

private:
    struct Work {
        std::uint64_t sequence;
        std::function<void()> function;
    };

    void Pump();
    void RunWorkUpTo(std::uint64_t sequence);

    const Hooks hooks_;
    std::mutex mutex_;
    std::deque<Work> work_;
    std::uint64_t lastSequence_ = 0;
    DWORD threadId_ = 0;
    std::thread thread_;
};

}  // namespace platform::testing
