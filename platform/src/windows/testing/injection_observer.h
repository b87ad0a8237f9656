// Internal: learns what the low-level hook chains did with input the test interface
// injects through SendInput.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace platform::windows {

// A thread of the layer with one keyboard and one mouse hook, moved to the head of both
// chains before each injection: it sees every injected event first, passes it down the
// chain with CallNextHookEx and so learns whether a later hook swallowed it.
class InjectionObserver {
public:
    // The process's one observer, started on first use.
    static InjectionObserver& Instance();

    InjectionObserver(const InjectionObserver&) = delete;
    InjectionObserver& operator=(const InjectionObserver&) = delete;

    // Sends input (its dwExtraInfo is replaced by a tag) and waits until the chains have
    // decided: true when a hook swallowed the event with this message (any message for
    // keyboard input: the system chooses between WM_KEY* and WM_SYSKEY*). False too when the
    // observer could not run or never saw the event.
    bool SendAndObserve(INPUT input, WPARAM message);

private:
    InjectionObserver();
    ~InjectionObserver() = default;

    void Run();
    bool MoveToHead();
    static LRESULT CALLBACK KeyboardProc(int code, WPARAM message, LPARAM data);
    static LRESULT CALLBACK MouseProc(int code, WPARAM message, LPARAM data);
    LRESULT Observe(int code, WPARAM message, LPARAM data, ULONG_PTR extraInfo);

    // One injection at a time: the chains decide the events in the order they were sent.
    std::mutex injecting_;

    std::mutex mutex_;
    std::condition_variable changed_;
    DWORD threadId_ = 0;
    bool started_ = false;
    bool running_ = false;
    unsigned headMoves_ = 0;
    // The event awaited: its tag and the message that decides it, then the chain's verdict.
    std::uint32_t nextTag_ = 0;
    std::uint32_t awaitedTag_ = 0;
    WPARAM awaitedMessage_ = 0;
    bool decided_ = false;
    LRESULT verdict_ = 0;

    // Used only on the observer's thread.
    HHOOK keyboardHook_ = nullptr;
    HHOOK mouseHook_ = nullptr;
    std::thread thread_;
};

}  // namespace platform::windows
