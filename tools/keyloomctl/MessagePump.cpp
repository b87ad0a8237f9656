/*
 * Makes a thread's message queue and runs single bounded pump turns that also watch extra
 * descriptors.
 */
#include "MessagePump.h"

#include <platform/message_pump.h>

#include <poll.h>

namespace keyloomctl {

DWORD OwnMessageQueue() {
    MSG message;
    // Peeking without removing makes the system create the thread's queue.
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    return GetCurrentThreadId();
}

void PumpOnce(const std::vector<int>& extraFds, int timeoutMs, std::vector<bool>* readable,
              const std::function<void(const MSG&)>& onMessage) {
    // Slot 0 is the message queue, so extra descriptor i sits at i + 1; poll ignores a negative
    // descriptor, and it is reported not readable.
    std::vector<pollfd> waits{{platform::MessageQueueDescriptor(), POLLIN, 0}};
    for (int fd : extraFds) {
        waits.push_back({fd, POLLIN, 0});
    }
    poll(waits.data(), waits.size(), timeoutMs);
    platform::ServePendingHooks();
    MSG message;
    // Bounded, so a flood of posts cannot keep the command from its descriptors.
    for (int served = 0; served < 1000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
         ++served) {
        if (message.hwnd != nullptr) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        onMessage(message);
    }
    readable->assign(extraFds.size(), false);
    for (std::size_t i = 0; i < extraFds.size(); ++i) {
        (*readable)[i] = extraFds[i] >= 0 && (waits[i + 1].revents & (POLLIN | POLLHUP)) != 0;
    }
}

}  // namespace keyloomctl
