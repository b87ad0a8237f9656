/*
 * Runs a thread with its own message queue that dispatches window messages and runs functions
 * handed to it as a private thread message. The constructor waits until that queue exists. Run
 * posts a heap-held shared pointer to the work and waits on its promise, and Stop posts WM_QUIT
 * and joins.
 */
#include "WindowThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

namespace {

constexpr UINT kRunWork = WM_APP + 7;

struct Work {
    std::function<void()> function;
    std::promise<void> done;
};

}  // namespace

WindowThread::WindowThread() {
    std::promise<DWORD> started;
    std::future<DWORD> id = started.get_future();
    thread_ = std::thread([&started] {
        MSG msg;
        // PeekMessageW creates the thread's queue, and only then is the id published, so a
        // PostThreadMessageW from Run finds a queue.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        started.set_value(GetCurrentThreadId());
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (msg.hwnd == nullptr && msg.message == kRunWork) {
                std::unique_ptr<std::shared_ptr<Work>> work(
                    reinterpret_cast<std::shared_ptr<Work>*>(msg.lParam));
                (*work)->function();
                (*work)->done.set_value();
                continue;
            }
            DispatchMessageW(&msg);
        }
    });
    threadId_ = id.get();
}

WindowThread::~WindowThread() {
    Stop();
}

void WindowThread::Stop() {
    if (thread_.joinable()) {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
}

void WindowThread::Run(const std::function<void()>& work) {
    auto shared = std::make_shared<Work>();
    shared->function = work;
    std::future<void> done = shared->done.get_future();
    auto* message = new std::shared_ptr<Work>(shared);
    if (!PostThreadMessageW(threadId_, kRunWork, 0, reinterpret_cast<LPARAM>(message))) {
        delete message;
        ADD_FAILURE() << "the window thread has no queue";
        return;
    }
    ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
}
