#include <windows.h>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ListenerThread.h"
#include "platform/message_pump.h"

namespace {

TEST(MessageQueueTest, PostsWithinTheProcessArriveInOrder) {
    ListenerThread listener;
    for (WPARAM i = 1; i <= 3; ++i) {
        ASSERT_TRUE(PostThreadMessageW(listener.id(), WM_APP + 1, i, -static_cast<LPARAM>(i)));
    }
    const std::vector<MSG> got = listener.WaitFor(3);
    ASSERT_EQ(got.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(got[i].message, WM_APP + 1);
        EXPECT_EQ(got[i].wParam, i + 1);
        EXPECT_EQ(got[i].lParam, -static_cast<LPARAM>(i + 1));
        EXPECT_EQ(got[i].hwnd, nullptr);
    }
}

TEST(MessageQueueTest, PostToAThreadWithoutAQueueFails) {
    DWORD quietThread = 0;
    std::thread([&] { quietThread = GetCurrentThreadId(); }).join();
    EXPECT_FALSE(PostThreadMessageW(quietThread, WM_APP, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
}

TEST(MessageQueueTest, PeekHonoursRemoveAndFilter) {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes this thread's queue
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_APP + 5, 1, 0));
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_APP + 9, 2, 0));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER + 1, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_APP + 9, WM_APP + 9, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(MessageQueueTest, QuitEndsGetMessageWithItsCode) {
    int exitCode = -1;
    std::thread([&] {
        PostQuitMessage(17);
        MSG msg;
        EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
        exitCode = static_cast<int>(msg.wParam);
    }).join();
    EXPECT_EQ(exitCode, 17);
}

TEST(MessageQueueTest, DescriptorSignalsAPostAndServingClearsIt) {
    const int fd = platform::MessageQueueDescriptor();
    platform::ServePendingHooks();
    pollfd ready{fd, POLLIN, 0};
    EXPECT_EQ(poll(&ready, 1, 0), 0);
    const DWORD self = GetCurrentThreadId();
    std::thread([self] { PostThreadMessageW(self, WM_APP, 0, 0); }).join();
    EXPECT_EQ(poll(&ready, 1, 10000), 1);
    platform::ServePendingHooks();
    EXPECT_EQ(poll(&ready, 1, 0), 0);
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));  // the post is still queued
}

TEST(RegisteredMessageTest, IdIsInRangeStableAndIgnoresLetterCase) {
    const UINT id = RegisterWindowMessageW(L"{E4488770-48CC-4d29-9965-5BD43B75EE23}");
    EXPECT_GE(id, 0xC000u);
    EXPECT_LE(id, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessageW(L"{e4488770-48cc-4D29-9965-5bd43b75ee23}"), id);
    EXPECT_NE(RegisterWindowMessageW(L"another message"), id);
    EXPECT_EQ(RegisterWindowMessageW(L""), 0u);
}

// Runs the peer process with our thread id; reads its thread id and registered id.
class PeerProcess {
public:
    PeerProcess() {
        const std::string command =
            std::string(MESSAGE_PEER_PATH) + " " + std::to_string(GetCurrentThreadId());
        pipe_ = popen(command.c_str(), "r");
        if (pipe_ != nullptr) {
            unsigned thread = 0;
            unsigned registered = 0;
            if (std::fscanf(pipe_, "%u %u", &thread, &registered) == 2) {
                threadId = thread;
                registeredId = registered;
            }
        }
    }
    ~PeerProcess() {
        if (pipe_ != nullptr) {
            PostThreadMessageW(threadId, WM_QUIT, 0, 0);
            exitStatus = pclose(pipe_);
        }
    }
    int Close() {
        PostThreadMessageW(threadId, WM_QUIT, 0, 0);
        exitStatus = pclose(pipe_);
        pipe_ = nullptr;
        return exitStatus;
    }

    DWORD threadId = 0;
    UINT registeredId = 0;
    int exitStatus = -1;

private:
    FILE* pipe_ = nullptr;
};

TEST(MessageQueueTest, PostsCrossToAnotherProcessAndBack) {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // our queue, for the replies
    PeerProcess peer;
    ASSERT_NE(peer.threadId, 0u);
    const UINT registered = RegisterWindowMessageW(L"{E4488770-48CC-4d29-9965-5BD43B75EE23}");
    EXPECT_EQ(peer.registeredId, registered);

    ASSERT_TRUE(PostThreadMessageW(peer.threadId, registered, 4, 99));
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, registered);
    EXPECT_EQ(msg.wParam, 5u);  // echoed with wParam + 1
    EXPECT_EQ(msg.lParam, 99);
    const int status = peer.Close();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Nobody listens on that thread any more.
    EXPECT_FALSE(PostThreadMessageW(peer.threadId, registered, 4, 0));
}

}  // namespace
