// Low-level hook chains. Each procedure runs on the thread that installed it, inside that
// thread's pump; an event walks the chain newest first and goes on only through
// CallNextHookEx.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "hook_chains.h"
#include "input_sources.h"
#include "platform/input_source.h"
#include "thread_queue.h"
#include "process_lifetime.h"

namespace platform::detail {
namespace {

// Windows skips a low-level hook whose thread does not answer within its hook time-out.
constexpr DWORD kHookTimeoutMs = 1000;

struct HookEntry {
    HHOOK id;
    int type;
    HOOKPROC proc;
    DWORD threadId;
    std::atomic<bool> removed{false};
};

using Chain = std::vector<std::shared_ptr<HookEntry>>;

// Every hook of the process, one chain per type, newest first.
struct HookRegistry {
    std::mutex mutex;
    Chain keyboard;
    Chain mouse;
    uintptr_t lastId = 0;

    Chain& ChainOf(int type) { return type == WH_KEYBOARD_LL ? keyboard : mouse; }
};

HookRegistry& Registry() {
    return ProcessLifetime<HookRegistry>();
}

// One event on its way through a snapshot of the chain.
struct Delivery {
    Chain chain;
};

// The deliveries whose procedures are running on this thread, innermost last, so that
// CallNextHookEx knows where the event stands.
thread_local std::vector<Delivery*> runningDeliveries;

class RunningDelivery {
public:
    explicit RunningDelivery(Delivery* delivery) { runningDeliveries.push_back(delivery); }
    ~RunningDelivery() { runningDeliveries.pop_back(); }
    RunningDelivery(const RunningDelivery&) = delete;
    RunningDelivery& operator=(const RunningDelivery&) = delete;
};

LRESULT CallFrom(Delivery& delivery, size_t first, int code, WPARAM wParam, LPARAM lParam) {
    for (size_t i = first; i < delivery.chain.size(); ++i) {
        const std::shared_ptr<HookEntry>& hook = delivery.chain[i];
        if (hook->removed) {
            continue;
        }
        LRESULT result = 0;
        const bool answered = RunOnThread(
            hook->threadId,
            [&] {
                if (hook->removed) {
                    // Removed while the event waited: pass it on, as the hook is gone.
                    result = CallFrom(delivery, i + 1, code, wParam, lParam);
                    return;
                }
                RunningDelivery running(&delivery);
                result = hook->proc(code, wParam, lParam);
            },
            kHookTimeoutMs);
        if (answered) {
            return result;
        }
    }
    return 0;
}

bool Deliver(int type, WPARAM message, LPARAM event) {
    Delivery delivery;
    {
        HookRegistry& registry = Registry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        delivery.chain = registry.ChainOf(type);
    }
    return CallFrom(delivery, 0, HC_ACTION, message, event) != 0;
}

// Tells the input sources; true when one of them can deliver input to the hooks now there.
bool Announce() {
    bool keyboard;
    bool mouse;
    {
        HookRegistry& registry = Registry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        keyboard = !registry.keyboard.empty();
        mouse = !registry.mouse.empty();
    }
    return NotifyInputSources(keyboard, mouse);
}

// Takes hook out of its chain; false when it is no longer there.
bool Remove(HHOOK hook) {
    HookRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (Chain* chain : {&registry.keyboard, &registry.mouse}) {
        for (auto it = chain->begin(); it != chain->end(); ++it) {
            if ((*it)->id == hook) {
                (*it)->removed = true;
                chain->erase(it);
                return true;
            }
        }
    }
    return false;
}

}  // namespace

void RemoveHooksOfThread(DWORD threadId) {
    bool removedAny = false;
    {
        HookRegistry& registry = Registry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        for (Chain* chain : {&registry.keyboard, &registry.mouse}) {
            auto ofThread = [&](const std::shared_ptr<HookEntry>& hook) {
                if (hook->threadId != threadId) {
                    return false;
                }
                hook->removed = true;
                removedAny = true;
                return true;
            };
            chain->erase(std::remove_if(chain->begin(), chain->end(), ofThread), chain->end());
        }
    }
    if (removedAny) {
        Announce();
    }
}

}  // namespace platform::detail

namespace platform {

bool DispatchKeyboardEvent(WPARAM message, const KBDLLHOOKSTRUCT& event) {
    KBDLLHOOKSTRUCT copy = event;
    return detail::Deliver(WH_KEYBOARD_LL, message, reinterpret_cast<LPARAM>(&copy));
}

bool DispatchMouseEvent(WPARAM message, const MSLLHOOKSTRUCT& event) {
    MSLLHOOKSTRUCT copy = event;
    return detail::Deliver(WH_MOUSE_LL, message, reinterpret_cast<LPARAM>(&copy));
}

bool HasHooks(int hookType) {
    detail::HookRegistry& registry = detail::Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return (hookType == WH_KEYBOARD_LL || hookType == WH_MOUSE_LL) &&
           !registry.ChainOf(hookType).empty();
}

}  // namespace platform

using platform::detail::HookEntry;

extern "C" HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE /*module*/,
                                   DWORD threadId) {
    if ((idHook != WH_KEYBOARD_LL && idHook != WH_MOUSE_LL) || proc == nullptr || threadId != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    platform::detail::EnsureCurrentThreadQueue();
    auto hook = std::make_shared<HookEntry>();
    hook->type = idHook;
    hook->proc = proc;
    hook->threadId = GetCurrentThreadId();
    {
        auto& registry = platform::detail::Registry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        hook->id = reinterpret_cast<HHOOK>(++registry.lastId);
        auto& chain = registry.ChainOf(idHook);
        chain.insert(chain.begin(), hook);
    }
    // A hook that nothing can ever call is an install that failed: its owner must learn it
    // (no display, a server without the means to watch input, one that does not answer).
    if (!platform::detail::Announce()) {
        platform::detail::Remove(hook->id);
        platform::detail::Announce();
        SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
        return nullptr;
    }
    return hook->id;
}

extern "C" LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    using platform::detail::runningDeliveries;
    if (runningDeliveries.empty()) {
        return 0;
    }
    platform::detail::Delivery& delivery = *runningDeliveries.back();
    for (size_t i = 0; i < delivery.chain.size(); ++i) {
        if (delivery.chain[i]->id == hook) {
            return platform::detail::CallFrom(delivery, i + 1, code, wParam, lParam);
        }
    }
    return 0;
}

extern "C" BOOL UnhookWindowsHookEx(HHOOK hook) {
    if (!platform::detail::Remove(hook)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    platform::detail::Announce();
    return TRUE;
}
