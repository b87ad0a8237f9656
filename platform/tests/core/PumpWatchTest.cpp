// Descriptors served by a thread's pump: on that thread, inside GetMessageW or
// ServePendingHooks, with the queue's descriptor readable while one waits.
#include <windows.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "../../src/linux/core/pump_watches.h"
#include "platform/message_pump.h"

namespace {

using platform::detail::AddPumpWatch;
using platform::detail::PumpClock;
using platform::detail::PumpInterest;
using platform::detail::PumpReadiness;
using platform::detail::PumpWatchId;
using platform::detail::RemovePumpWatch;
using platform::detail::UpdatePumpWatch;

constexpr int kPatienceMs = 10000;

class Pipe {
public:
    Pipe() {
        int ends[2];
        if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
            read_ = ends[0];
            write_ = ends[1];
        }
    }
    ~Pipe() {
        for (int fd : {read_, write_}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int readEnd() const { return read_; }
    void Write() const { ASSERT_EQ(write(write_, "x", 1), 1); }
    // Drains what was written; how many bytes that was.
    int Drain() const {
        char bytes[64];
        int total = 0;
        ssize_t got;
        while ((got = read(read_, bytes, sizeof bytes)) > 0) {
            total += static_cast<int>(got);
        }
        return total;
    }

private:
    int read_ = -1;
    int write_ = -1;
};

// Whether the calling thread's queue descriptor is readable now.
bool QueueReadable(int timeoutMs = 0) {
    pollfd ready{platform::MessageQueueDescriptor(), POLLIN, 0};
    return poll(&ready, 1, timeoutMs) == 1;
}

// What serve calls saw.
struct ServeLog {
    std::vector<PumpReadiness> calls;
    std::vector<DWORD> threads;
};

platform::detail::PumpServe Recorder(ServeLog& log, const Pipe* drain = nullptr) {
    return [&log, drain](const PumpReadiness& readiness) {
        log.calls.push_back(readiness);
        log.threads.push_back(GetCurrentThreadId());
        if (drain != nullptr) {
            drain->Drain();
        }
    };
}

// The calling thread serves its watches as a foreign event loop does: it watches the
// queue's descriptor and calls ServePendingHooks. Each test starts with a clear descriptor.
class PumpWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ServePendingHooks();
        ASSERT_FALSE(QueueReadable());
    }
};

TEST_F(PumpWatchTest, AReadyDescriptorWakesTheQueueAndIsServedOnThisThread) {
    Pipe pipe;
    ServeLog log;
    const PumpWatchId id = AddPumpWatch(pipe.readEnd(), {EPOLLIN, {}}, Recorder(log, &pipe));
    ASSERT_NE(id, 0u);
    platform::ServePendingHooks();
    EXPECT_TRUE(log.calls.empty());
    EXPECT_FALSE(QueueReadable());

    pipe.Write();
    EXPECT_TRUE(QueueReadable(kPatienceMs));
    platform::ServePendingHooks();
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].events, static_cast<std::uint32_t>(EPOLLIN));
    EXPECT_FALSE(log.calls[0].deadlinePassed);
    EXPECT_EQ(log.threads[0], GetCurrentThreadId());
    EXPECT_FALSE(QueueReadable());  // serve drained the pipe

    ASSERT_TRUE(RemovePumpWatch(id));
    EXPECT_FALSE(RemovePumpWatch(id));
    pipe.Write();
    EXPECT_FALSE(QueueReadable());
    platform::ServePendingHooks();
    EXPECT_EQ(log.calls.size(), 1u);
}

TEST_F(PumpWatchTest, ADescriptorLeftReadyIsServedAgainAtEachPass) {
    Pipe pipe;
    ServeLog log;
    const PumpWatchId id = AddPumpWatch(pipe.readEnd(), {EPOLLIN, {}}, Recorder(log));
    ASSERT_NE(id, 0u);
    pipe.Write();
    platform::ServePendingHooks();
    platform::ServePendingHooks();
    EXPECT_EQ(log.calls.size(), 2u);
    EXPECT_TRUE(QueueReadable());
    EXPECT_TRUE(RemovePumpWatch(id));
    EXPECT_FALSE(QueueReadable());
}

TEST_F(PumpWatchTest, RemovingFromInsideServe) {
    Pipe own;
    Pipe other;
    ServeLog otherLog;
    int ownCalls = 0;
    const PumpWatchId otherId = AddPumpWatch(other.readEnd(), {EPOLLIN, {}}, Recorder(otherLog));
    ASSERT_NE(otherId, 0u);
    PumpWatchId ownId = 0;
    ownId = AddPumpWatch(own.readEnd(), {EPOLLIN, {}}, [&](const PumpReadiness&) {
        ++ownCalls;
        EXPECT_TRUE(RemovePumpWatch(ownId));
    });
    ASSERT_NE(ownId, 0u);

    own.Write();
    platform::ServePendingHooks();
    EXPECT_EQ(ownCalls, 1);
    // The pipe was not drained, yet the removed watch neither runs nor wakes the queue.
    EXPECT_FALSE(QueueReadable());
    platform::ServePendingHooks();
    EXPECT_EQ(ownCalls, 1);
    EXPECT_FALSE(RemovePumpWatch(ownId));
    EXPECT_TRUE(otherLog.calls.empty());

    // A watch that a serve removes is not called in the pass that removed it, though it was
    // due: here the earlier watch removes the later one.
    ServeLog laterLog;
    PumpWatchId laterId = 0;
    const PumpWatchId earlierId =
        AddPumpWatch(own.readEnd(), {EPOLLIN, {}}, [&](const PumpReadiness&) {
            ++ownCalls;
            EXPECT_TRUE(RemovePumpWatch(laterId));
        });
    ASSERT_NE(earlierId, 0u);
    Pipe later;
    laterId = AddPumpWatch(later.readEnd(), {EPOLLIN, {}}, Recorder(laterLog));
    ASSERT_NE(laterId, 0u);
    later.Write();
    platform::ServePendingHooks();  // both ready: the own pipe still holds its byte
    EXPECT_EQ(ownCalls, 2);
    EXPECT_TRUE(laterLog.calls.empty());
    EXPECT_TRUE(RemovePumpWatch(earlierId));
    EXPECT_TRUE(RemovePumpWatch(otherId));
    EXPECT_FALSE(QueueReadable());

    // The same for deadlines: two timers due in one pass, the first removes the second.
    ServeLog secondTimerLog;
    PumpWatchId secondTimer = 0;
    const auto now = PumpClock::now();
    const PumpWatchId firstTimer =
        AddPumpWatch(-1, {0, now}, [&](const PumpReadiness&) { RemovePumpWatch(secondTimer); });
    ASSERT_NE(firstTimer, 0u);
    secondTimer = AddPumpWatch(-1, {0, now}, Recorder(secondTimerLog));
    ASSERT_NE(secondTimer, 0u);
    EXPECT_TRUE(QueueReadable(kPatienceMs));
    platform::ServePendingHooks();
    EXPECT_TRUE(secondTimerLog.calls.empty());
    EXPECT_FALSE(RemovePumpWatch(secondTimer));
    EXPECT_TRUE(RemovePumpWatch(firstTimer));
}

TEST_F(PumpWatchTest, AddingFromInsideServeTakesEffectAtTheNextPass) {
    Pipe first;
    Pipe second;
    ServeLog secondLog;
    PumpWatchId secondId = 0;
    const PumpWatchId firstId =
        AddPumpWatch(first.readEnd(), {EPOLLIN, {}}, [&](const PumpReadiness&) {
            first.Drain();
            secondId = AddPumpWatch(second.readEnd(), {EPOLLIN, {}}, Recorder(secondLog, &second));
        });
    ASSERT_NE(firstId, 0u);
    first.Write();
    second.Write();
    platform::ServePendingHooks();
    ASSERT_NE(secondId, 0u);
    EXPECT_TRUE(secondLog.calls.empty());
    EXPECT_TRUE(QueueReadable());
    platform::ServePendingHooks();
    EXPECT_EQ(secondLog.calls.size(), 1u);
    EXPECT_TRUE(RemovePumpWatch(firstId));
    EXPECT_TRUE(RemovePumpWatch(secondId));
}

TEST_F(PumpWatchTest, InterestChangesThroughUpdateAndPrepare) {
    Pipe pipe;
    ServeLog log;
    pipe.Write();
    // Added with no interest: the ready pipe neither wakes the queue nor is served.
    const PumpWatchId id = AddPumpWatch(pipe.readEnd(), {0, {}}, Recorder(log));
    ASSERT_NE(id, 0u);
    EXPECT_FALSE(QueueReadable());
    platform::ServePendingHooks();
    EXPECT_TRUE(log.calls.empty());

    ASSERT_TRUE(UpdatePumpWatch(id, {EPOLLIN, {}}));
    EXPECT_TRUE(QueueReadable());
    platform::ServePendingHooks();
    EXPECT_EQ(log.calls.size(), 1u);
    ASSERT_TRUE(UpdatePumpWatch(id, {0, {}}));
    EXPECT_FALSE(QueueReadable());
    EXPECT_TRUE(RemovePumpWatch(id));
    EXPECT_FALSE(UpdatePumpWatch(id, {EPOLLIN, {}}));

    // A preparer decides after every pass, on this thread.
    ServeLog preparedLog;
    bool wanted = false;
    std::vector<DWORD> prepareThreads;
    const PumpWatchId prepared = AddPumpWatch(pipe.readEnd(), {0, {}}, Recorder(preparedLog), [&] {
        prepareThreads.push_back(GetCurrentThreadId());
        return PumpInterest{wanted ? static_cast<std::uint32_t>(EPOLLIN) : 0u, {}};
    });
    ASSERT_NE(prepared, 0u);
    platform::ServePendingHooks();
    EXPECT_FALSE(QueueReadable());
    ASSERT_EQ(prepareThreads.size(), 1u);
    EXPECT_EQ(prepareThreads[0], GetCurrentThreadId());
    wanted = true;
    platform::ServePendingHooks();  // the preparer turns the interest on after this pass
    EXPECT_TRUE(preparedLog.calls.empty());
    EXPECT_TRUE(QueueReadable());
    platform::ServePendingHooks();
    EXPECT_EQ(preparedLog.calls.size(), 1u);
    EXPECT_EQ(prepareThreads.size(), 3u);
    EXPECT_TRUE(RemovePumpWatch(prepared));
}

TEST_F(PumpWatchTest, DeadlinesAreServedOnceAndOnlyWhenPassed) {
    ServeLog log;
    // A timer-only watch whose deadline is far off: not served, the queue stays quiet.
    const PumpWatchId id =
        AddPumpWatch(-1, {0, PumpClock::now() + std::chrono::hours(1)}, Recorder(log));
    ASSERT_NE(id, 0u);
    EXPECT_FALSE(QueueReadable());
    platform::ServePendingHooks();
    EXPECT_TRUE(log.calls.empty());

    ASSERT_TRUE(UpdatePumpWatch(id, {0, PumpClock::now()}));
    EXPECT_TRUE(QueueReadable(kPatienceMs));
    platform::ServePendingHooks();
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_TRUE(log.calls[0].deadlinePassed);
    EXPECT_EQ(log.calls[0].events, 0u);
    // Served once: the deadline is gone.
    EXPECT_FALSE(QueueReadable());
    platform::ServePendingHooks();
    EXPECT_EQ(log.calls.size(), 1u);

    // The earliest of several deadlines rings; the later one waits.
    ServeLog laterLog;
    const PumpWatchId later =
        AddPumpWatch(-1, {0, PumpClock::now() + std::chrono::hours(1)}, Recorder(laterLog));
    ASSERT_NE(later, 0u);
    ASSERT_TRUE(UpdatePumpWatch(id, {0, PumpClock::now()}));
    EXPECT_TRUE(QueueReadable(kPatienceMs));
    platform::ServePendingHooks();
    EXPECT_EQ(log.calls.size(), 2u);
    EXPECT_TRUE(laterLog.calls.empty());
    EXPECT_FALSE(QueueReadable());
    EXPECT_TRUE(RemovePumpWatch(later));
    EXPECT_TRUE(RemovePumpWatch(id));
}

TEST_F(PumpWatchTest, ServeIsNotReenteredByAPumpNestedInIt) {
    Pipe pipe;
    int depth = 0;
    int deepest = 0;
    int calls = 0;
    const PumpWatchId id = AddPumpWatch(pipe.readEnd(), {EPOLLIN, {}}, [&](const PumpReadiness&) {
        ++calls;
        deepest = std::max(deepest, ++depth);
        // A nested pump while the pipe is still ready: it must neither call this serve
        // again nor be kept awake by the pipe.
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        EXPECT_FALSE(QueueReadable());
        pipe.Drain();
        --depth;
    });
    ASSERT_NE(id, 0u);
    pipe.Write();
    platform::ServePendingHooks();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(deepest, 1);
    // After serve the pipe is watched again.
    pipe.Write();
    EXPECT_TRUE(QueueReadable());
    platform::ServePendingHooks();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(RemovePumpWatch(id));
}

struct RefusalCase {
    const char* name;
    std::function<int()> descriptor;
    bool withServe;
    int error;
};

TEST_F(PumpWatchTest, DescriptorsThatCannotBeWatchedAreRefused) {
    Pipe pipe;
    char path[] = "/tmp/pump-watch-XXXXXX";
    const int file = mkstemp(path);
    ASSERT_GE(file, 0);
    unlink(path);
    const PumpWatchId watched = AddPumpWatch(pipe.readEnd(), {EPOLLIN, {}}, [](auto&) {});
    ASSERT_NE(watched, 0u);
    // Closed after the first watch made whatever descriptors the pump needs.
    const int closed = dup(file);
    close(closed);
    const std::vector<RefusalCase> cases = {
        {"a regular file", [&] { return file; }, true, EPERM},
        {"a closed descriptor", [&] { return closed; }, true, EBADF},
        {"a descriptor already watched", [&] { return pipe.readEnd(); }, true, EEXIST},
        {"no serve", [] { return -1; }, false, EINVAL},
        {"a negative descriptor other than -1", [] { return -5; }, true, EINVAL},
    };
    for (const RefusalCase& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        errno = 0;
        platform::detail::PumpServe serve;
        if (refusal.withServe) {
            serve = [](const PumpReadiness&) {};
        }
        EXPECT_EQ(AddPumpWatch(refusal.descriptor(), {EPOLLIN, {}}, serve), 0u);
        EXPECT_EQ(errno, refusal.error);
    }
    EXPECT_TRUE(RemovePumpWatch(watched));
    close(file);
    EXPECT_FALSE(QueueReadable());
}

// A thread that adds a watch on a pipe, then pumps with GetMessageW until it is told to quit.
class WatchingThread {
public:
    explicit WatchingThread(const Pipe& pipe) {
        thread_ = std::thread([this, &pipe] {
            const PumpWatchId id =
                AddPumpWatch(pipe.readEnd(), {EPOLLIN, {}}, [this, &pipe](const PumpReadiness&) {
                    pipe.Drain();
                    std::lock_guard<std::mutex> lock(mutex_);
                    servedOn_.push_back(GetCurrentThreadId());
                    changed_.notify_all();
                });
            {
                std::lock_guard<std::mutex> lock(mutex_);
                id_ = GetCurrentThreadId();
                watch_ = id;
            }
            changed_.notify_all();
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                if (msg.message == WM_APP) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    removed_ = RemovePumpWatch(watch_);
                    postsSeen_.push_back(servedOn_.size());
                    changed_.notify_all();
                } else if (msg.message == WM_APP + 1) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    postsSeen_.push_back(servedOn_.size());
                    changed_.notify_all();
                }
            }
        });
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(kPatienceMs),
                          [this] { return id_ != 0; });
    }
    ~WatchingThread() {
        PostThreadMessageW(id_, WM_QUIT, 0, 0);
        thread_.join();
    }

    DWORD id() const { return id_; }
    PumpWatchId watch() const { return watch_; }

    // The threads serve ran on, once count calls were made.
    std::vector<DWORD> WaitForServes(size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(kPatienceMs),
                          [&] { return servedOn_.size() >= count; });
        return servedOn_;
    }

    // Posts message and returns how many serves had run when the thread took it.
    size_t ServesSeenByPost(UINT message) {
        std::unique_lock<std::mutex> lock(mutex_);
        const size_t before = postsSeen_.size();
        if (!PostThreadMessageW(id_, message, 0, 0)) {
            return static_cast<size_t>(-1);
        }
        changed_.wait_for(lock, std::chrono::milliseconds(kPatienceMs),
                          [&] { return postsSeen_.size() > before; });
        return postsSeen_.size() > before ? postsSeen_.back() : static_cast<size_t>(-1);
    }

    bool removed() {
        std::lock_guard<std::mutex> lock(mutex_);
        return removed_;
    }

private:
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    DWORD id_ = 0;
    PumpWatchId watch_ = 0;
    std::vector<DWORD> servedOn_;
    std::vector<size_t> postsSeen_;
    bool removed_ = false;
};

TEST(PumpWatchThreadTest, AWriteWakesGetMessageAndServeRunsOnTheRegisteringThread) {
    Pipe pipe;
    WatchingThread watcher(pipe);
    ASSERT_NE(watcher.watch(), 0u);
    // Another thread's watch is not the caller's to change.
    EXPECT_FALSE(UpdatePumpWatch(watcher.watch(), {0, {}}));
    EXPECT_FALSE(RemovePumpWatch(watcher.watch()));

    pipe.Write();
    std::vector<DWORD> servedOn = watcher.WaitForServes(1);
    ASSERT_EQ(servedOn.size(), 1u);
    EXPECT_EQ(servedOn[0], watcher.id());
    pipe.Write();
    servedOn = watcher.WaitForServes(2);
    ASSERT_EQ(servedOn.size(), 2u);
    EXPECT_EQ(servedOn[1], watcher.id());

    // Removed on its thread: a byte written before the next post is not served in the pass
    // that takes the post, nor later.
    EXPECT_EQ(watcher.ServesSeenByPost(WM_APP), 2u);
    EXPECT_TRUE(watcher.removed());
    pipe.Write();
    EXPECT_EQ(watcher.ServesSeenByPost(WM_APP + 1), 2u);
    EXPECT_EQ(watcher.WaitForServes(0).size(), 2u);
}

TEST(PumpWatchThreadTest, ADeadlineWakesGetMessage) {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<PumpReadiness> calls;
    DWORD servedOn = 0;
    DWORD pumpThread = 0;
    std::thread pump([&] {
        pumpThread = GetCurrentThreadId();
        const PumpWatchId id =
            AddPumpWatch(-1, {0, PumpClock::now() + std::chrono::milliseconds(20)},
                         [&](const PumpReadiness& readiness) {
                             std::lock_guard<std::mutex> lock(mutex);
                             calls.push_back(readiness);
                             servedOn = GetCurrentThreadId();
                             changed.notify_all();
                             PostQuitMessage(0);
                         });
        EXPECT_NE(id, 0u);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        }
        EXPECT_TRUE(RemovePumpWatch(id));
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::milliseconds(kPatienceMs),
                         [&] { return !calls.empty(); });
    }
    pump.join();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].deadlinePassed);
    EXPECT_EQ(servedOn, pumpThread);
}

TEST(PumpWatchThreadTest, WatchesEndWithTheirThreadUncalled) {
    Pipe pipe;
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watchHolds = token;
    int calls = 0;
    std::thread([&pipe, &calls, token = std::move(token)]() mutable {
        EXPECT_NE(AddPumpWatch(pipe.readEnd(), {EPOLLIN, {}},
                               [&calls, token](const PumpReadiness&) { ++calls; }),
                  0u);
        token.reset();
        pipe.Write();  // ready, but the thread ends without pumping
    }).join();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(watchHolds.expired());  // the callback went with the thread's queue
}

}  // namespace
