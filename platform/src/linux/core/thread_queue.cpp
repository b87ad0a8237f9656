// Per-thread message queues. Posts within the process go straight into the queue; posts
// from other processes arrive as datagrams on a socket named after the thread id, accepted
// only from processes of the same user.
#include "thread_queue.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hook_chains.h"
#include "platform/message_pump.h"
#include "pump_watch_table.h"
#include "pump_watches.h"
#include "timeouts.h"
#include "window_dispatch.h"

namespace platform::detail {
namespace {

constexpr uint32_t kWireMagic = 0x4D534731;  // "MSG1"

// Ready entries of the set taken in one pass; more wait for the next, as the set stays ready.
constexpr int kReadyPerPass = 64;

std::atomic<WindowDispatcher> windowDispatcher{nullptr};

// The datagram a post to another process carries.
struct WireMessage {
    uint32_t magic;
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
};

socklen_t QueueAddress(DWORD threadId, sockaddr_un* address) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    // Abstract namespace (leading NUL): no file to clean up, gone with the socket.
    const int length = std::snprintf(address->sun_path + 1, sizeof address->sun_path - 1,
                                     "keyloom-thread-queue-%u", static_cast<unsigned>(threadId));
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

struct Task {
    enum class State { Waiting, Running, Done, Abandoned };
    explicit Task(const std::function<void()>& work) : work(work) {}
    const std::function<void()>& work;
    std::mutex mutex;
    std::condition_variable changed;
    State state = State::Waiting;
};

bool MatchesFilter(const MSG& msg, HWND window, UINT filterMin, UINT filterMax) {
    if (msg.message == WM_QUIT) {
        return true;  // always retrievable, whatever the filter
    }
    if (window == reinterpret_cast<HWND>(-1)) {
        if (msg.hwnd != nullptr) {
            return false;
        }
    } else if (window != nullptr && msg.hwnd != window) {
        return false;
    }
    return (filterMin == 0 && filterMax == 0) ||
           (msg.message >= filterMin && msg.message <= filterMax);
}

class ThreadQueue {
public:
    explicit ThreadQueue(DWORD threadId)
        : threadId_(threadId),
          wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
          socket_(socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)),
          ready_(epoll_create1(EPOLL_CLOEXEC)) {
        sockaddr_un address;
        const socklen_t length = QueueAddress(threadId, &address);
        const int on = 1;
        if (socket_.get() >= 0) {
            setsockopt(socket_.get(), SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
            // Without the name only posts from this process arrive; that is all we can offer.
            bind(socket_.get(), reinterpret_cast<sockaddr*>(&address), length);
        }
        for (int fd : {wake_.get(), socket_.get()}) {
            epoll_event interest{};
            interest.events = EPOLLIN;
            interest.data.u64 = 0;  // the queue's own: watch ids are never 0
            if (fd >= 0 && ready_.get() >= 0) {
                epoll_ctl(ready_.get(), EPOLL_CTL_ADD, fd, &interest);
            }
        }
    }

    DWORD threadId() const { return threadId_; }
    int descriptor() const { return ready_.get(); }

    void Post(const MSG& msg) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            messages_.push_back(msg);
        }
        Wake();
    }

    void Submit(const std::shared_ptr<Task>& task) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            tasks_.push_back(task);
        }
        Wake();
    }

    // One pass of the pump: clear the wake-up, run waiting tasks, take in datagrams, serve
    // the watched descriptors. On the queue's own thread only.
    void Serve() {
        uint64_t count;
        while (read(wake_.get(), &count, sizeof count) > 0) {
        }
        RunTasks();
        ReceiveDatagrams();
        if (watches_.InUse()) {
            epoll_event ready[kReadyPerPass];
            const int got = epoll_wait(ready_.get(), ready, kReadyPerPass, 0);
            watches_.Serve(std::vector<epoll_event>(ready, ready + std::max(got, 0)));
        }
    }

    PumpWatchTable& Watches() { return watches_; }

    bool Take(MSG* msg, HWND window, UINT filterMin, UINT filterMax, bool remove) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = messages_.begin(); it != messages_.end(); ++it) {
            if (MatchesFilter(*it, window, filterMin, filterMax)) {
                *msg = *it;
                if (remove) {
                    messages_.erase(it);
                }
                return true;
            }
        }
        return false;
    }

    void WaitForActivity() {
        epoll_event event;
        epoll_wait(ready_.get(), &event, 1, -1);
    }

private:
    void Wake() {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t written = write(wake_.get(), &one, sizeof one);
    }

    void RunTasks() {
        for (;;) {
            std::shared_ptr<Task> task;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (tasks_.empty()) {
                    return;
                }
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            {
                std::lock_guard<std::mutex> lock(task->mutex);
                if (task->state == Task::State::Abandoned) {
                    continue;
                }
                task->state = Task::State::Running;
            }
            task->work();
            std::lock_guard<std::mutex> lock(task->mutex);
            task->state = Task::State::Done;
            task->changed.notify_all();
        }
    }

    void ReceiveDatagrams() {
        for (;;) {
            WireMessage wire;
            iovec data{&wire, sizeof wire};
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
            msghdr header{};
            header.msg_iov = &data;
            header.msg_iovlen = 1;
            header.msg_control = control;
            header.msg_controllen = sizeof control;
            const ssize_t got = recvmsg(socket_.get(), &header, MSG_DONTWAIT);
            if (got < 0) {
                return;
            }
            // A longer datagram arrives cut to a message's size: MSG_TRUNC tells it apart.
            if (got != static_cast<ssize_t>(sizeof wire) || (header.msg_flags & MSG_TRUNC) != 0 ||
                wire.magic != kWireMagic || !FromSameUser(header)) {
                continue;  // not ours to accept
            }
            MSG msg{};
            msg.message = wire.message;
            msg.wParam = static_cast<WPARAM>(wire.wParam);
            msg.lParam = static_cast<LPARAM>(wire.lParam);
            msg.time = TickCount();
            std::lock_guard<std::mutex> lock(mutex_);
            messages_.push_back(msg);
        }
    }

    static bool FromSameUser(msghdr& header) {
        for (cmsghdr* c = CMSG_FIRSTHDR(&header); c != nullptr; c = CMSG_NXTHDR(&header, c)) {
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS) {
                ucred credentials;
                std::memcpy(&credentials, CMSG_DATA(c), sizeof credentials);
                return credentials.uid == getuid();
            }
        }
        return false;
    }

    const DWORD threadId_;
    FileDescriptor wake_;
    FileDescriptor socket_;
    FileDescriptor ready_;
    PumpWatchTable watches_{ready_.get()};  // owner thread only
    std::mutex mutex_;
    std::deque<MSG> messages_;
    std::deque<std::shared_ptr<Task>> tasks_;
};

// The queues of this process by thread id.
struct QueueRegistry {
    std::mutex mutex;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
};

QueueRegistry& Registry() {
    static QueueRegistry registry;
    return registry;
}

std::shared_ptr<ThreadQueue> FindQueue(DWORD threadId) {
    QueueRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.queues.find(threadId);
    return found == registry.queues.end() ? nullptr : found->second;
}

// Owns the calling thread's queue; the queue and the thread's hooks end with the thread.
class QueueHolder {
public:
    ~QueueHolder() {
        if (!queue_) {
            return;
        }
        const DWORD id = queue_->threadId();
        {
            QueueRegistry& registry = Registry();
            std::lock_guard<std::mutex> lock(registry.mutex);
            registry.queues.erase(id);
        }
        RemoveHooksOfThread(id);
    }

    ThreadQueue& Get() {
        if (!queue_) {
            queue_ = std::make_shared<ThreadQueue>(GetCurrentThreadId());
            QueueRegistry& registry = Registry();
            std::lock_guard<std::mutex> lock(registry.mutex);
            registry.queues[queue_->threadId()] = queue_;
        }
        return *queue_;
    }

    bool Has() const { return queue_ != nullptr; }

private:
    std::shared_ptr<ThreadQueue> queue_;
};

thread_local QueueHolder currentQueue;

bool PostToOtherProcess(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    FileDescriptor sender(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (sender.get() < 0) {
        return false;
    }
    sockaddr_un address;
    const socklen_t length = QueueAddress(threadId, &address);
    const WireMessage wire{kWireMagic, msg, static_cast<uint64_t>(wParam),
                           static_cast<int64_t>(lParam)};
    return sendto(sender.get(), &wire, sizeof wire, MSG_DONTWAIT,
                  reinterpret_cast<const sockaddr*>(&address), length) == sizeof wire;
}

BOOL Pump(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg, bool wait) {
    ThreadQueue& queue = currentQueue.Get();
    for (;;) {
        queue.Serve();
        if (queue.Take(msg, window, filterMin, filterMax, wait || (removeMsg & PM_REMOVE) != 0)) {
            return TRUE;
        }
        if (!wait) {
            return FALSE;
        }
        queue.WaitForActivity();
    }
}

}  // namespace

void EnsureCurrentThreadQueue() {
    currentQueue.Get();
}

bool PostToLocalThread(DWORD threadId, const MSG& msg) {
    std::shared_ptr<ThreadQueue> queue = FindQueue(threadId);
    if (!queue) {
        return false;
    }
    queue->Post(msg);
    return true;
}

bool RunOnThread(DWORD threadId, const std::function<void()>& work, DWORD timeoutMs) {
    if (threadId == GetCurrentThreadId()) {
        work();
        return true;
    }
    std::shared_ptr<ThreadQueue> queue = FindQueue(threadId);
    if (!queue) {
        return false;
    }
    auto task = std::make_shared<Task>(work);
    queue->Submit(task);
    std::unique_lock<std::mutex> lock(task->mutex);
    // The time-out covers only the wait for the thread to pump; once the work runs we wait
    // for it, as it uses the caller's data.
    if (!WaitFor(task->changed, lock, timeoutMs,
                 [&] { return task->state != Task::State::Waiting; })) {
        task->state = Task::State::Abandoned;
        return false;
    }
    task->changed.wait(lock, [&] { return task->state == Task::State::Done; });
    return true;
}

WindowDispatcher SetWindowDispatcher(WindowDispatcher dispatcher) {
    return windowDispatcher.exchange(dispatcher);
}

PumpWatchId AddPumpWatch(int descriptor, const PumpInterest& interest, PumpServe serve,
                         PumpPrepare prepare) {
    return currentQueue.Get().Watches().Add(descriptor, interest, std::move(serve),
                                            std::move(prepare));
}

bool UpdatePumpWatch(PumpWatchId id, const PumpInterest& interest) {
    return currentQueue.Has() && currentQueue.Get().Watches().Update(id, interest);
}

bool RemovePumpWatch(PumpWatchId id) {
    return currentQueue.Has() && currentQueue.Get().Watches().Remove(id);
}

}  // namespace platform::detail

namespace platform {

int MessageQueueDescriptor() {
    return detail::currentQueue.Get().descriptor();
}

void ServePendingHooks() {
    detail::currentQueue.Get().Serve();
}

}  // namespace platform

extern "C" BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    MSG local{};
    local.message = msg;
    local.wParam = wParam;
    local.lParam = lParam;
    local.time = platform::detail::TickCount();
    if (platform::detail::PostToLocalThread(threadId, local) ||
        platform::detail::PostToOtherProcess(threadId, msg, wParam, lParam)) {
        return TRUE;
    }
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
}

extern "C" void PostQuitMessage(int exitCode) {
    MSG quit{};
    quit.message = WM_QUIT;
    quit.wParam = static_cast<WPARAM>(exitCode);
    quit.time = platform::detail::TickCount();
    platform::detail::EnsureCurrentThreadQueue();
    platform::detail::PostToLocalThread(GetCurrentThreadId(), quit);
}

extern "C" BOOL GetMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
    if (msg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    platform::detail::Pump(msg, window, filterMin, filterMax, PM_REMOVE, true);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

extern "C" BOOL PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax,
                             UINT removeMsg) {
    if (msg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return platform::detail::Pump(msg, window, filterMin, filterMax, removeMsg, false);
}

extern "C" BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

extern "C" LRESULT DispatchMessageW(const MSG* msg) {
    if (msg == nullptr || msg->hwnd == nullptr) {
        return 0;
    }
    const platform::detail::WindowDispatcher dispatch = platform::detail::windowDispatcher;
    return dispatch != nullptr ? dispatch(*msg) : 0;
}
