// The helper thread every host-like test stands on: where its work runs, and what a test
// may take for granted when Run returns.
#include "platform/testing/message_thread.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

using platform::testing::MessageThread;

constexpr UINT kProbe = WM_APP + 1;

// Keeps every message the thread hands to its hook.
class Received {
public:
    MessageThread::Hooks Hooks() {
        MessageThread::Hooks hooks;
        hooks.onMessage = [this](const MSG& message) {
            std::lock_guard<std::mutex> lock(mutex_);
            messages_.push_back(message);
        };
        return hooks;
    }
    std::vector<MSG> Messages() {
        std::lock_guard<std::mutex> lock(mutex_);
        return messages_;
    }

private:
    std::mutex mutex_;
    std::vector<MSG> messages_;
};

TEST(MessageThreadTest, RunReturnsOnlyAfterEverythingPostedBeforeWasHandled) {
    Received received;
    MessageThread thread(received.Hooks());
    constexpr WPARAM kPosts = 200;
    for (WPARAM i = 0; i < kPosts; ++i) {
        ASSERT_TRUE(PostThreadMessageW(thread.ThreadId(), kProbe, i, 0));
    }
    ASSERT_TRUE(thread.Run([] {}));
    const std::vector<MSG> messages = received.Messages();
    ASSERT_EQ(messages.size(), kPosts);
    for (WPARAM i = 0; i < kPosts; ++i) {
        EXPECT_EQ(messages[i].message, kProbe);
        EXPECT_EQ(messages[i].wParam, i);
    }
}

TEST(MessageThreadTest, WorkRunsOnTheThreadInTheOrderItWasHandedOver) {
    MessageThread thread;
    std::vector<int> order;
    std::vector<DWORD> threads;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(thread.Post([&, i] {
            order.push_back(i);
            threads.push_back(GetCurrentThreadId());
        }));
    }
    ASSERT_TRUE(thread.Run([&] { order.push_back(5); }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(threads, std::vector<DWORD>(5, thread.ThreadId()));
    EXPECT_NE(thread.ThreadId(), GetCurrentThreadId());
    EXPECT_EQ(thread.Call<int>([] { return 42; }), 42);
}

TEST(MessageThreadTest, ItsOwnWakeUpsStayOutOfTheHookButLookalikesReachIt) {
    Received received;
    MessageThread thread(received.Hooks());
    ASSERT_TRUE(thread.Run([] {}));
    // The thread's own message number, from somebody else: an ordinary message.
    ASSERT_TRUE(PostThreadMessageW(thread.ThreadId(), WM_APP + 0x3FF0, 1, 2));
    ASSERT_TRUE(thread.Run([] {}));
    const std::vector<MSG> messages = received.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_APP + 0x3FF0));
    EXPECT_EQ(messages[0].lParam, 2);
}

TEST(MessageThreadTest, BeforeStopRunsWhileThePumpStillServes) {
    Received received;
    MessageThread::Hooks hooks = received.Hooks();
    DWORD stopping = 0;
    hooks.beforeStop = [&] { PostThreadMessageW(stopping, kProbe, 7, 0); };
    MessageThread thread(hooks);
    stopping = thread.ThreadId();
    thread.Stop();
    const std::vector<MSG> messages = received.Messages();
    ASSERT_EQ(messages.size(), 1u);  // posted ahead of the quit, so still pumped
    EXPECT_EQ(messages[0].wParam, 7u);
    thread.Stop();  // a second stop does nothing
}

TEST(MessageThreadTest, WorkForAStoppedThreadFailsTheTest) {
    MessageThread thread;
    thread.Stop();
    bool ran = true;
    EXPECT_NONFATAL_FAILURE(ran = thread.Run([] {}), "has no message queue");
    EXPECT_FALSE(ran);
}

}  // namespace
