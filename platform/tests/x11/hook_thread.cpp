/*
 * Installs low-level keyboard and mouse hooks on a MessageThread and records each event they
 * report into a mutex-guarded vector, waking waiters through a condition variable. The static hook
 * procedures reach the object through one global pointer, set before the hooks are installed and
 * cleared after they are removed. WaitFor blocks until the caller's predicate holds over the
 * recorded events or the timeout passes.
 */
#include "hook_thread.h"

#include <atomic>

namespace platform::testing {
namespace {

// Hook procedures take no context: they reach the recorder through this.
std::atomic<HookThread*> current{nullptr};
HHOOK keyboardHook = nullptr;
HHOOK mouseHook = nullptr;

}  // namespace

HookThread::HookThread() {
    // Set before installation so that the first event already finds its recorder.
    current = this;
    thread_.Run([this] { InstallHooks(); });
}

HookThread::~HookThread() {
    thread_.Run([this] { RemoveHooks(); });
    thread_.Stop();
    current = nullptr;
}

void HookThread::InstallHooks() {
    keyboardHook = SetWindowsHookExW(WH_KEYBOARD_LL, &KeyboardProc, nullptr, 0);
    const DWORD keyboardError = keyboardHook == nullptr ? GetLastError() : 0;
    mouseHook = SetWindowsHookExW(WH_MOUSE_LL, &MouseProc, nullptr, 0);
    const DWORD mouseError = mouseHook == nullptr ? GetLastError() : 0;
    std::lock_guard<std::mutex> lock(mutex_);
    // When both installs fail, the keyboard error is the one kept.
    installError_ = keyboardError != 0 ? keyboardError : mouseError;
    installed_ = keyboardHook != nullptr && mouseHook != nullptr;
    hooked_ = installed_;
}

void HookThread::RemoveHooks() {
    for (HHOOK* hook : {&mouseHook, &keyboardHook}) {
        if (*hook != nullptr) {
            UnhookWindowsHookEx(*hook);
            *hook = nullptr;
        }
    }
    {
        // Under the lock, so that a waiter cannot miss the change between its check and
        // its wait.
        std::lock_guard<std::mutex> lock(mutex_);
        hooked_ = false;
    }
    changed_.notify_all();
}

LRESULT CALLBACK HookThread::KeyboardProc(int code, WPARAM message, LPARAM event) {
    if (code == HC_ACTION) {
        SeenEvent seen;
        seen.keyboard = true;
        seen.message = message;
        seen.key = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(event);
        HookThread* self = current.load();
        self->Record(seen);
        // exchange(false) limits removal to a single key-down. This branch returns 0 instead of
        // calling CallNextHookEx, whose hook handle RemoveHooks has just cleared.
        if (message == WM_KEYDOWN && self->removeOnKeyDown_.exchange(false)) {
            self->RemoveHooks();
            return 0;
        }
    }
    return CallNextHookEx(keyboardHook, code, message, event);
}

LRESULT CALLBACK HookThread::MouseProc(int code, WPARAM message, LPARAM event) {
    if (code == HC_ACTION) {
        SeenEvent seen;
        seen.message = message;
        seen.mouse = *reinterpret_cast<const MSLLHOOKSTRUCT*>(event);
        current.load()->Record(seen);
    }
    return CallNextHookEx(mouseHook, code, message, event);
}

void HookThread::Record(const SeenEvent& seen) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back(seen);
    }
    changed_.notify_all();
}

std::vector<SeenEvent> HookThread::WaitFor(
    const std::function<bool(const std::vector<SeenEvent>&)>& done,
    std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is checked before waiting, so events already seen satisfy it at once; on
    // timeout, the events recorded so far are still returned.
    changed_.wait_for(lock, timeout, [&] { return done(seen_); });
    return seen_;
}

void HookThread::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.clear();
}

}  // namespace platform::testing
