#include "CThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// A worker whose body the test shapes: it can end by itself, honour the stop flag, or
// ignore it; it counts the threads that ran and the stop requests it saw.
class TestWorker : public CThread {
public:
    enum class Body { UntilStopped, EndsAtOnce, IgnoresStop };

    explicit TestWorker(Body body) : body_(body) {}
    ~TestWorker() override { Stop(); }

    HANDLE Handle() const { return handle; }
    unsigned ThreadId() const { return threadId; }
    int RunsStarted() const { return runs_; }
    int StopRequests() const { return stopRequests_; }

    void WaitUntilRunning() {
        std::unique_lock<std::mutex> lock(mutex_);
        ASSERT_TRUE(changed_.wait_for(lock, std::chrono::seconds(10), [this] { return running_; }));
    }

protected:
    unsigned Run() override {
        ++runs_;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            running_ = true;
        }
        changed_.notify_all();
        switch (body_) {
            case Body::EndsAtOnce:
                return 7;
            case Body::UntilStopped:
                while (!stopRequested) {
                    Sleep(1);
                }
                return 3;
            case Body::IgnoresStop:
                for (;;) {
                    Sleep(5);
                }
        }
        return 0;
    }

    void OnStopRequest() override { ++stopRequests_; }

private:
    const Body body_;
    std::atomic<int> runs_{0};
    std::atomic<int> stopRequests_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool running_ = false;
};

// Reads the exit code through a second handle, since Stop closes the worker's own.
bool WaitUntilHandleCleared(const TestWorker& worker) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (worker.Handle() != nullptr) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(CThreadTest, StartOnARunningObjectStartsNoSecondThread) {
    TestWorker worker(TestWorker::Body::UntilStopped);
    ASSERT_TRUE(worker.Start());
    worker.WaitUntilRunning();
    HANDLE first = worker.Handle();
    const unsigned firstId = worker.ThreadId();
    EXPECT_TRUE(worker.Start());
    EXPECT_EQ(worker.Handle(), first);
    EXPECT_EQ(worker.ThreadId(), firstId);
    EXPECT_NE(firstId, 0u);
    EXPECT_TRUE(worker.Stop());
    EXPECT_EQ(worker.RunsStarted(), 1);
    EXPECT_EQ(worker.Handle(), nullptr);
}

TEST(CThreadTest, StopWithoutStartSucceedsWithoutAStopRequest) {
    TestWorker worker(TestWorker::Body::UntilStopped);
    EXPECT_TRUE(worker.Stop());
    EXPECT_EQ(worker.StopRequests(), 0);
    EXPECT_EQ(worker.Handle(), nullptr);
}

TEST(CThreadTest, CooperativeStopWakesAndJoinsTheBody) {
    TestWorker worker(TestWorker::Body::UntilStopped);
    ASSERT_TRUE(worker.Start());
    worker.WaitUntilRunning();
    EXPECT_TRUE(worker.Stop());
    EXPECT_EQ(worker.StopRequests(), 1);
    EXPECT_EQ(worker.Handle(), nullptr);
}

TEST(CThreadTest, BodyIgnoringTheStopIsTerminatedWithExitCode254AndCanStartAgain) {
    TestWorker worker(TestWorker::Body::IgnoresStop);
    ASSERT_TRUE(worker.Start());
    worker.WaitUntilRunning();
    // A second handle to the same thread outlives the one Stop closes.
    HANDLE observer = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), worker.Handle(), GetCurrentProcess(),
                                &observer, 0, FALSE, DUPLICATE_SAME_ACCESS));
    EXPECT_TRUE(worker.Stop());
    ASSERT_EQ(WaitForSingleObject(observer, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD exitCode = 0;
    ASSERT_TRUE(GetExitCodeThread(observer, &exitCode));
    EXPECT_EQ(exitCode, 254u);
    CloseHandle(observer);
    EXPECT_EQ(worker.Handle(), nullptr);
    EXPECT_EQ(worker.StopRequests(), 1);

    ASSERT_TRUE(worker.Start());
    EXPECT_NE(worker.Handle(), nullptr);
    EXPECT_EQ(WaitForSingleObject(worker.Handle(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

// A body that is busy past the stop time, nowhere a forced end could take effect, and then
// writes into its object.
class StubbornWorker : public CThread {
public:
    using Clock = std::chrono::steady_clock;

    ~StubbornWorker() override { Stop(); }

    void WaitUntilBusy() {
        while (!busy_) {
            std::this_thread::yield();
        }
    }
    bool BodyFinished() const { return finished_; }
    // Waits until the body, had it been left running, would have written.
    void WaitPastTheBodysEnd() const {
        std::this_thread::sleep_until(until_.load() + std::chrono::milliseconds(500));
    }

protected:
    unsigned Run() override {
        // Past the stop wait and the termination attempt together.
        until_ = Clock::now() + std::chrono::milliseconds(3000);
        busy_ = true;
        while (Clock::now() < until_.load()) {
        }
        finished_ = true;
        return 0;
    }

private:
    std::atomic<Clock::time_point> until_{};
    std::atomic<bool> busy_{false};
    std::atomic<bool> finished_{false};
};

TEST(CThreadTest, StopNeverReturnsWhileABodyBusyPastTheStopTimeStillRuns) {
    auto worker = std::make_unique<StubbornWorker>();
    ASSERT_TRUE(worker->Start());
    worker->WaitUntilBusy();
    if (worker->Stop()) {
        // A forced end was claimed (where termination is real): the body must be gone.
        worker->WaitPastTheBodysEnd();
        EXPECT_FALSE(worker->BodyFinished()) << "Stop claimed an end that had not happened";
    } else {
        // No forced end could happen, so Stop waited the body out.
        EXPECT_TRUE(worker->BodyFinished()) << "Stop returned while the body still ran";
    }
    // Destroying the object must not pull memory from under a body (sanitizers).
    worker.reset();
}

TEST(CThreadTest, BodyThatEndsByItselfLeavesTheObjectNotRunning) {
    TestWorker worker(TestWorker::Body::EndsAtOnce);
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(WaitUntilHandleCleared(worker));
    EXPECT_EQ(worker.StopRequests(), 0);
    // A fresh thread starts, with a fresh id.
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(WaitUntilHandleCleared(worker));
    EXPECT_EQ(worker.RunsStarted(), 2);
    EXPECT_TRUE(worker.Stop());
    EXPECT_EQ(worker.StopRequests(), 0);
}

}  // namespace
