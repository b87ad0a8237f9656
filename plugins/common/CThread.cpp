#include "CThread.h"

#include <process.h>

namespace {
constexpr DWORD kStopWaitMs = 2000;
constexpr DWORD kTerminatedExitCode = 254;
// Stands in the handle while _beginthreadex runs: a body may end before the handle exists.
const HANDLE kStarting = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(1));
}  // namespace

CThread::CThread() : handle(nullptr), threadId(0), stopRequested(false) {}

CThread::~CThread() {
    if (handle != nullptr) {
        CloseHandle(handle);
    }
}

void CThread::OnStopRequest() {}

bool CThread::Start() {
    if (handle != nullptr) {
        return true;
    }
    threadId = 0;
    stopRequested = false;
    handle = kStarting;
    HANDLE started = reinterpret_cast<HANDLE>(
        _beginthreadex(nullptr, 0, &CThread::ThreadEntry, this, 0, &threadId));
    if (started == nullptr) {
        handle = nullptr;
        return false;
    }
    HANDLE expected = kStarting;
    if (!handle.compare_exchange_strong(expected, started)) {
        CloseHandle(started);  // the body has already ended by itself
    }
    return true;
}

unsigned __stdcall CThread::ThreadEntry(void* p) {
    if (p == nullptr) {
        return 0;
    }
    auto* self = static_cast<CThread*>(p);
    const unsigned result = self->Run();
    if (!self->stopRequested) {
        // Ended by itself: nobody will wait for us, so the object must read as not running.
        HANDLE own = self->handle.exchange(nullptr);
        if (own != nullptr && own != kStarting) {
            CloseHandle(own);
        }
    }
    return result;
}

bool CThread::Stop() {
    if (handle == nullptr) {
        return true;
    }
    stopRequested = true;
    OnStopRequest();
    HANDLE running = handle.exchange(nullptr);
    if (running == nullptr) {
        return true;  // the body ended by itself meanwhile and closed its handle
    }
    if (WaitForSingleObject(running, kStopWaitMs) == WAIT_OBJECT_0) {
        CloseHandle(running);
        return true;
    }
    const bool terminated = TerminateThread(running, kTerminatedExitCode) != FALSE;
    if (!terminated) {
        // The body runs on where it could not be ended, and the caller is about to free what
        // it uses: wait until it has returned, however long it takes.
        while (WaitForSingleObject(running, kStopWaitMs) == WAIT_TIMEOUT) {
        }
    }
    CloseHandle(running);
    return terminated;
}
