// A thread that installs low-level keyboard and mouse hooks and pumps its queue, as the
// editor and a hotkey host do, and keeps what its hooks saw.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/testing/message_thread.h"

namespace platform::testing {

struct SeenEvent {
    bool keyboard = false;
    WPARAM message = 0;
    KBDLLHOOKSTRUCT key{};
    MSLLHOOKSTRUCT mouse{};
};

class HookThread {
public:
    HookThread();   // returns once both hooks are installed
    ~HookThread();  // removes the hooks and ends the thread

    HookThread(const HookThread&) = delete;
    HookThread& operator=(const HookThread&) = delete;

    bool Installed() const { return installed_; }
    // The last error of the first install that failed, 0 when both succeeded.
    DWORD InstallError() const { return installError_; }

    // Waits until the events seen so far satisfy done, or the time is up. Returns them.
    std::vector<SeenEvent> WaitFor(const std::function<bool(const std::vector<SeenEvent>&)>& done,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(10));

    void Clear();

    // The keyboard procedure removes both hooks while it handles the next key-down, as a
    // hook may on Windows.
    void RemoveHooksOnNextKeyDown() { removeOnKeyDown_ = true; }

    // Whether the hooks are still installed; may be called from a WaitFor condition.
    bool HooksInstalled() const { return hooked_; }

private:
    static LRESULT CALLBACK KeyboardProc(int code, WPARAM message, LPARAM event);
    static LRESULT CALLBACK MouseProc(int code, WPARAM message, LPARAM event);
    void Record(const SeenEvent& seen);
    void InstallHooks();
    void RemoveHooks();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<SeenEvent> seen_;
    DWORD installError_ = 0;
    bool installed_ = false;
    std::atomic<bool> hooked_{false};
    std::atomic<bool> removeOnKeyDown_{false};
    MessageThread thread_;
};

}  // namespace platform::testing
