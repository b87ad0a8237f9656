// Per-thread message queues. Posts within the process go straight into the queue; posts
// from other processes arrive as datagrams on a path socket named after the thread id, in a
// folder only this user can enter, and are accepted only from processes of the same user.
#include "thread_queue.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hook_chains.h"
#include "platform/message_pump.h"
#include "platform/testing/thread_queue.h"
#include "platform/user_session.h"
#include "pump_watch_table.h"
#include "pump_watches.h"
#include "timeouts.h"
#include "window_dispatch.h"
#include "process_lifetime.h"

namespace platform::detail {
namespace {

constexpr uint32_t kWireMagic = 0x4D534731;  // "MSG1"

// As Windows: a thread's queue holds this many posted messages at most.
constexpr size_t kPostedLimit = platform::testing::kPostedMessageLimit;

// A flood from another process is taken in over several passes, never in one.
constexpr int kDatagramsPerPass = platform::testing::kDatagramsPerPumpPass;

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

enum class PostResult { Posted, NoQueue, Full };

// Named in this user's private folder; without one a queue has no name, and only posts from
// within its process reach it.
std::string QueuePath(DWORD threadId) {
    const std::string folder = platform::UserRuntimeFolder();
    if (folder.empty()) {
        return folder;
    }
    return folder + "/keyloom-queue-" + std::to_string(static_cast<unsigned long>(threadId));
}

// False when the path does not fit a socket address.
bool QueueAddress(const std::string& path, sockaddr_un* address, socklen_t* length) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address->sun_path) {
        return false;
    }
    std::memcpy(address->sun_path, path.data(), path.size());
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return true;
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

// Takes the queue's name. A socket file left by a thread that ended without removing it
// (a killed process) is taken over once no one answers on it; a live holder keeps it.
bool BindQueueName(int socket, const std::string& path) {
    sockaddr_un address;
    socklen_t length = 0;
    if (!QueueAddress(path, &address, &length)) {
        return false;
    }
    const auto* name = reinterpret_cast<const sockaddr*>(&address);
    if (bind(socket, name, length) == 0) {
        return true;
    }
    struct stat info;
    if (errno != EADDRINUSE || lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) ||
        info.st_uid != geteuid()) {
        return false;
    }
    FileDescriptor probe(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (probe.get() < 0 || connect(probe.get(), name, length) == 0 || errno != ECONNREFUSED) {
        return false;
    }
    return unlink(path.c_str()) == 0 && bind(socket, name, length) == 0;
}

class ThreadQueue {
public:
    explicit ThreadQueue(DWORD threadId)
        : threadId_(threadId),
          wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
          socket_(socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)),
          ready_(epoll_create1(EPOLL_CLOEXEC)) {
        const int on = 1;
        if (socket_.get() >= 0) {
            setsockopt(socket_.get(), SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
            // Without the name only posts from this process arrive; that is all we can offer.
            const std::string path = QueuePath(threadId);
            struct stat info;
            if (BindQueueName(socket_.get(), path) && lstat(path.c_str(), &info) == 0) {
                boundPath_ = path;
                boundDevice_ = info.st_dev;
                boundInode_ = info.st_ino;
            }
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

    ~ThreadQueue() {
        // Only our own socket file goes: a later holder of the name keeps its own.
        struct stat info;
        if (!boundPath_.empty() && lstat(boundPath_.c_str(), &info) == 0 &&
            info.st_dev == boundDevice_ && info.st_ino == boundInode_) {
            unlink(boundPath_.c_str());
        }
    }

    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    DWORD threadId() const { return threadId_; }
    int descriptor() const { return ready_.get(); }

    // False when the queue is full; a forced post (the quit flag) always goes in.
    bool Post(const MSG& msg, bool force = false) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!force && messages_.size() >= kPostedLimit) {
                return false;
            }
            messages_.push_back(msg);
        }
        Wake();
        return true;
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
                    if (!socketArmed_ && messages_.size() < kPostedLimit) {
                        ArmSocket(true);
                    }
                }
                return true;
            }
        }
        return false;
    }

    size_t Pending() {
        std::lock_guard<std::mutex> lock(mutex_);
        return messages_.size();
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

    // A full queue stops watching its socket, so that waiting datagrams do not keep the
    // pump awake; senders meet the full socket and are told the queue is full. Under mutex_.
    void ArmSocket(bool armed) {
        if (socket_.get() < 0 || ready_.get() < 0) {
            return;
        }
        epoll_event interest{};
        interest.events = armed ? static_cast<uint32_t>(EPOLLIN) : 0u;
        interest.data.u64 = 0;
        epoll_ctl(ready_.get(), EPOLL_CTL_MOD, socket_.get(), &interest);
        socketArmed_ = armed;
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

    // Reads at most kDatagramsPerPass datagrams; the socket stays ready for the next pass.
    void ReceiveDatagrams() {
        for (int read = 0; read < kDatagramsPerPass; ++read) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (messages_.size() >= kPostedLimit) {
                    if (socketArmed_) {
                        ArmSocket(false);
                    }
                    return;
                }
            }
            WireMessage wire;
            iovec data{&wire, sizeof wire};
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
            msghdr header{};
            header.msg_iov = &data;
            header.msg_iovlen = 1;
            header.msg_control = control;
            header.msg_controllen = sizeof control;
            // MSG_TRUNC reports a longer datagram's full length, so it cannot pass as a message.
            const ssize_t got = recvmsg(socket_.get(), &header, MSG_DONTWAIT | MSG_TRUNC);
            if (got < 0) {
                return;
            }
            if (got != static_cast<ssize_t>(sizeof wire) ||
                (header.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0 || wire.magic != kWireMagic ||
                !FromSameUser(header)) {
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
    std::string boundPath_;  // empty when the queue has no name
    dev_t boundDevice_ = 0;
    ino_t boundInode_ = 0;
    PumpWatchTable watches_{ready_.get()};  // owner thread only
    std::mutex mutex_;
    std::deque<MSG> messages_;
    std::deque<std::shared_ptr<Task>> tasks_;
    bool socketArmed_ = true;  // under mutex_
};

// The queues of this process by thread id.
struct QueueRegistry {
    std::mutex mutex;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
};

QueueRegistry& Registry() {
    return ProcessLifetime<QueueRegistry>();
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

// Non-blocking: a queue whose socket is full is a full queue.
PostResult PostToOtherProcess(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    sockaddr_un address;
    socklen_t length = 0;
    if (!QueueAddress(QueuePath(threadId), &address, &length)) {
        return PostResult::NoQueue;
    }
    FileDescriptor sender(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (sender.get() < 0) {
        return PostResult::NoQueue;
    }
    const WireMessage wire{kWireMagic, msg, static_cast<uint64_t>(wParam),
                           static_cast<int64_t>(lParam)};
    if (sendto(sender.get(), &wire, sizeof wire, MSG_DONTWAIT,
               reinterpret_cast<const sockaddr*>(&address), length) == sizeof wire) {
        return PostResult::Posted;
    }
    return errno == EAGAIN || errno == EWOULDBLOCK ? PostResult::Full : PostResult::NoQueue;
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

LocalPost PostToLocalThread(DWORD threadId, const MSG& msg) {
    std::shared_ptr<ThreadQueue> queue = FindQueue(threadId);
    if (!queue) {
        return LocalPost::NoQueue;
    }
    return queue->Post(msg) ? LocalPost::Posted : LocalPost::Full;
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

// The quit request is a flag on Windows, outside the posted-message limit.
void PostQuitToCurrentThread(const MSG& quit) {
    currentQueue.Get().Post(quit, true);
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

namespace platform::testing {

std::size_t PendingPostedMessages() {
    return detail::currentQueue.Get().Pending();
}

std::string ThreadQueuePath(DWORD threadId) {
    return detail::QueuePath(threadId);
}

}  // namespace platform::testing

extern "C" BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    using platform::detail::LocalPost;
    using platform::detail::PostResult;
    MSG local{};
    local.message = msg;
    local.wParam = wParam;
    local.lParam = lParam;
    local.time = platform::detail::TickCount();
    PostResult result = PostResult::NoQueue;
    switch (platform::detail::PostToLocalThread(threadId, local)) {
        case LocalPost::Posted:
            return TRUE;
        case LocalPost::Full:
            result = PostResult::Full;
            break;
        case LocalPost::NoQueue:
            result = platform::detail::PostToOtherProcess(threadId, msg, wParam, lParam);
            break;
    }
    switch (result) {
        case PostResult::Posted:
            return TRUE;
        case PostResult::Full:
            SetLastError(ERROR_NOT_ENOUGH_QUOTA);
            return FALSE;
        case PostResult::NoQueue:
            break;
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
    platform::detail::PostQuitToCurrentThread(quit);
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
