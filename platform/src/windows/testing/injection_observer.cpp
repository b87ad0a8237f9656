#include "injection_observer.h"

#include <chrono>

namespace platform::windows {
namespace {

// dwExtraInfo of injected events: a marker in the high half, the tag in the low half.
constexpr ULONG_PTR kObservedMarker = ULONG_PTR{0x4B4C4F4F} << 32;
constexpr ULONG_PTR kMarkerMask = ~ULONG_PTR{0xFFFFFFFF};

constexpr UINT kMoveToHead = WM_APP + 1;
// Generous: a hook thread that does not pump is passed over by the system far sooner.
constexpr auto kDecisionTimeout = std::chrono::seconds(10);

HMODULE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

ULONG_PTR& ExtraInfoOf(INPUT& input) {
    return input.type == INPUT_KEYBOARD ? input.ki.dwExtraInfo : input.mi.dwExtraInfo;
}

}  // namespace

InjectionObserver& InjectionObserver::Instance() {
    // Never destroyed: the system ends the observer's thread with the process, before
    // static objects would be destroyed, so there would be nothing left to join.
    static InjectionObserver* observer = new InjectionObserver();
    return *observer;
}

InjectionObserver::InjectionObserver() {
    thread_ = std::thread([this] { Run(); });
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return started_; });
}

void InjectionObserver::Run() {
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists from here on
    {
        std::lock_guard<std::mutex> lock(mutex_);
        threadId_ = GetCurrentThreadId();
        running_ = true;
        started_ = true;
    }
    changed_.notify_all();
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == kMoveToHead && message.hwnd == nullptr) {
            // A hook installed later runs earlier: installing anew puts ours first.
            if (keyboardHook_ != nullptr) {
                UnhookWindowsHookEx(keyboardHook_);
            }
            if (mouseHook_ != nullptr) {
                UnhookWindowsHookEx(mouseHook_);
            }
            keyboardHook_ = SetWindowsHookExW(WH_KEYBOARD_LL, &KeyboardProc, ThisModule(), 0);
            mouseHook_ = SetWindowsHookExW(WH_MOUSE_LL, &MouseProc, ThisModule(), 0);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                ++headMoves_;
                running_ = keyboardHook_ != nullptr && mouseHook_ != nullptr;
            }
            changed_.notify_all();
        }
        DispatchMessageW(&message);
    }
}

bool InjectionObserver::MoveToHead() {
    std::unique_lock<std::mutex> lock(mutex_);
    const unsigned before = headMoves_;
    if (!running_ || !PostThreadMessageW(threadId_, kMoveToHead, 0, 0)) {
        return false;
    }
    changed_.wait(lock, [&] { return headMoves_ != before; });
    return running_;
}

bool InjectionObserver::SendAndObserve(INPUT input, WPARAM message) {
    std::lock_guard<std::mutex> injecting(injecting_);
    if (!MoveToHead()) {
        return false;
    }
    std::uint32_t tag = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tag = ++nextTag_;
        awaitedTag_ = tag;
        awaitedMessage_ = message;
        decided_ = false;
        verdict_ = 0;
    }
    ExtraInfoOf(input) = kObservedMarker | tag;
    if (SendInput(1, &input, sizeof(input)) != 1) {
        return false;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    const bool decided = changed_.wait_for(lock, kDecisionTimeout, [this] { return decided_; });
    awaitedTag_ = 0;
    return decided && verdict_ != 0;
}

LRESULT CALLBACK InjectionObserver::KeyboardProc(int code, WPARAM message, LPARAM data) {
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
    return Instance().Observe(code, message, data, event->dwExtraInfo);
}

LRESULT CALLBACK InjectionObserver::MouseProc(int code, WPARAM message, LPARAM data) {
    const auto* event = reinterpret_cast<const MSLLHOOKSTRUCT*>(data);
    return Instance().Observe(code, message, data, event->dwExtraInfo);
}

LRESULT InjectionObserver::Observe(int code, WPARAM message, LPARAM data, ULONG_PTR extraInfo) {
    if (code != HC_ACTION) {
        return CallNextHookEx(nullptr, code, message, data);
    }
    const LRESULT verdict = CallNextHookEx(nullptr, code, message, data);
    if ((extraInfo & kMarkerMask) == kObservedMarker) {
        const auto tag = static_cast<std::uint32_t>(extraInfo & ~kMarkerMask);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (tag == awaitedTag_ && (awaitedMessage_ == 0 || message == awaitedMessage_)) {
                verdict_ = verdict;
                decided_ = true;
            }
        }
        changed_.notify_all();
    }
    return verdict;
}

}  // namespace platform::windows
