#include "platform/testing/message_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

namespace platform::testing {
namespace {

// Wakes the pump for the queued work numbered up to wParam; lParam names the thread object,
// so a test's own posts never pass for it. High in the application range, which tests use
// from the bottom.
constexpr UINT kWorkQueued = WM_APP + 0x3FF0;
constexpr auto kWorkTimeout = std::chrono::seconds(30);

}  // namespace

MessageThread::MessageThread(Hooks hooks) : hooks_(std::move(hooks)) {
    std::promise<DWORD> started;
    std::future<DWORD> id = started.get_future();
    thread_ = std::thread([this, &started] {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists from here on
        started.set_value(GetCurrentThreadId());
        Pump();
    });
    // Making a queue never blocks: the thread reports at once.
    threadId_ = id.get();
}

MessageThread::~MessageThread() {
    Stop();
}

void MessageThread::Stop() {
    if (!thread_.joinable()) {
        return;
    }
    if (hooks_.beforeStop) {
        hooks_.beforeStop();
    }
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
}

bool MessageThread::Run(std::function<void()> work) {
    // Shared with the thread, so a call that timed out leaves nothing dangling behind.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ran = done->get_future();
    if (!Post([done, work = std::move(work)] {
            work();
            done->set_value();
        })) {
        return false;
    }
    if (ran.wait_for(kWorkTimeout) != std::future_status::ready) {
        ADD_FAILURE() << "thread " << threadId_ << " did not run the work within "
                      << kWorkTimeout.count() << " s";
        return false;
    }
    return true;
}

bool MessageThread::Post(std::function<void()> work) {
    std::uint64_t sequence = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        sequence = ++lastSequence_;
        work_.push_back({sequence, std::move(work)});
    }
    if (PostThreadMessageW(threadId_, kWorkQueued, static_cast<WPARAM>(sequence),
                           reinterpret_cast<LPARAM>(this))) {
        return true;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto item = work_.begin(); item != work_.end(); ++item) {
            if (item->sequence == sequence) {
                work_.erase(item);
                break;
            }
        }
    }
    ADD_FAILURE() << "thread " << threadId_ << " has no message queue";
    return false;
}

void MessageThread::Pump() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.hwnd == nullptr && message.message == kWorkQueued &&
            message.lParam == reinterpret_cast<LPARAM>(this)) {
            RunWorkUpTo(message.wParam);
        } else if (hooks_.onMessage) {
            hooks_.onMessage(message);
        } else {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

// Everything numbered up to the wake-up, not only its own item: a wake-up lost in a modal
// loop then delays its work to the next one instead of losing it, and work posted after the
// wake-up still waits for the messages posted before it.
void MessageThread::RunWorkUpTo(std::uint64_t sequence) {
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (work_.empty() || work_.front().sequence > sequence) {
                return;
            }
            work = std::move(work_.front().function);
            work_.pop_front();
        }
        work();
    }
}

}  // namespace platform::testing
