// Threads with Windows semantics on POSIX threads. TerminateThread is cancellation: the
// thread unwinds at its next cancellation point (a wait, a sleep, a read). A thread busy
// elsewhere cannot be ended that way, so TerminateThread reports success only for a thread
// that has really ended.
#include <windows.h>
#include <process.h>

#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "kernel_objects.h"
#include "timeouts.h"

namespace platform::detail {
namespace {

// How long TerminateThread lets a cancelled thread take to unwind.
constexpr DWORD kTerminationWaitMs = 200;

class ThreadObject : public KernelObject {
public:
    bool Wait(DWORD milliseconds) override {
        std::unique_lock<std::mutex> lock(mutex_);
        return WaitFor(changed_, lock, milliseconds, [this] { return ended_.load(); });
    }

    void Publish(pthread_t thread, DWORD id) {
        std::lock_guard<std::mutex> lock(mutex_);
        thread_ = thread;
        id_ = id;
        started_ = true;
        changed_.notify_all();
    }

    DWORD AwaitId() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return started_; });
        return id_;
    }

    // A thread that returns keeps its own exit code, even after a termination that did not
    // take effect; one that unwinds through cancellation reads the termination code.
    void End(DWORD exitCode, bool cancelled) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!ended_) {
            exitCode_ = cancelled ? terminationCode_.load() : exitCode;
            ended_ = true;
        }
        changed_.notify_all();
    }

    bool Terminate(DWORD exitCode) {
        {
            // Held across the cancel: the thread cannot pass End, and so cannot exit and
            // leave a stale thread id, while we cancel it.
            std::lock_guard<std::mutex> lock(mutex_);
            if (ended_) {
                return true;  // already gone: nothing to end
            }
            terminationCode_ = exitCode;
            if (pthread_cancel(thread_) != 0) {
                return false;
            }
        }
        // A thread that sits in a wait or sleep unwinds within this time. One that does not
        // still runs (the cancellation takes effect at its next wait, if it comes to one), so
        // the termination is not reported as done.
        return Wait(kTerminationWaitMs);
    }

    bool ExitCode(DWORD* code) {
        std::lock_guard<std::mutex> lock(mutex_);
        *code = ended_ ? exitCode_.load() : STILL_ACTIVE;
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    pthread_t thread_{};
    DWORD id_ = 0;
    bool started_ = false;
    // Atomic besides the mutex: a cancelled thread reaches End while unwinding, where the
    // thread sanitizer loses track of the mutex.
    std::atomic<bool> ended_{false};
    std::atomic<DWORD> terminationCode_{0};
    std::atomic<DWORD> exitCode_{STILL_ACTIVE};
};

struct StartBlock {
    std::shared_ptr<ThreadObject> thread;
    unsigned(__stdcall* start)(void*);
    void* argument;
};

void* ThreadMain(void* raw) {
    std::unique_ptr<StartBlock> block(static_cast<StartBlock*>(raw));
    std::shared_ptr<ThreadObject> self = block->thread;
    self->Publish(pthread_self(), GetCurrentThreadId());
    try {
        const unsigned result = block->start(block->argument);
        block.reset();
        self->End(result, false);
    } catch (...) {
        // Cancellation unwinds as an exception that must travel on; End reports the
        // termination code. (Caught as "..." since the sanitizers trip over its type.)
        self->End(0, true);
        throw;
    }
    return nullptr;
}

}  // namespace
}  // namespace platform::detail

using platform::detail::ThreadObject;

extern "C" uintptr_t _beginthreadex(void* /*security*/, unsigned stackSize,
                                    unsigned(__stdcall* start)(void*), void* arglist,
                                    unsigned initflag, unsigned* thrdaddr) {
    if (start == nullptr || initflag != 0) {
        errno = EINVAL;
        return 0;
    }
    auto thread = std::make_shared<ThreadObject>();
    auto* block = new platform::detail::StartBlock{thread, start, arglist};

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (stackSize != 0) {
        pthread_attr_setstacksize(&attributes, stackSize);
    }
    pthread_t created;
    const int error = pthread_create(&created, &attributes, &platform::detail::ThreadMain, block);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        delete block;
        errno = error;
        return 0;
    }
    const DWORD id = thread->AwaitId();
    if (thrdaddr != nullptr) {
        *thrdaddr = id;
    }
    return reinterpret_cast<uintptr_t>(platform::detail::OpenHandle(thread));
}

extern "C" DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    auto object = platform::detail::LookUpHandle(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return object->Wait(milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

extern "C" BOOL TerminateThread(HANDLE handle, DWORD exitCode) {
    auto thread = platform::detail::LookUpHandleAs<ThreadObject>(handle);
    if (!thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return thread->Terminate(exitCode) ? TRUE : FALSE;
}

extern "C" BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
    auto thread = platform::detail::LookUpHandleAs<ThreadObject>(handle);
    if (!thread || exitCode == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return thread->ExitCode(exitCode) ? TRUE : FALSE;
}

extern "C" BOOL CloseHandle(HANDLE handle) {
    if (!platform::detail::CloseOpenHandle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

extern "C" HANDLE GetCurrentProcess() {
    return reinterpret_cast<HANDLE>(-1);
}

extern "C" BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess,
                                HANDLE* target, DWORD /*desiredAccess*/, BOOL /*inheritHandle*/,
                                DWORD /*options*/) {
    auto object = platform::detail::LookUpHandle(source);
    if (!object || target == nullptr || sourceProcess != GetCurrentProcess() ||
        targetProcess != GetCurrentProcess()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *target = platform::detail::OpenHandle(std::move(object));
    return TRUE;
}

extern "C" DWORD GetCurrentThreadId() {
    return static_cast<DWORD>(syscall(SYS_gettid));
}

extern "C" void Sleep(DWORD milliseconds) {
    if (milliseconds == INFINITE) {
        for (;;) {
            pause();
        }
    }
    timespec remaining{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&remaining, &remaining) == -1 && errno == EINTR) {
    }
}
